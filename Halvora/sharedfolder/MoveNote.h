#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// The short text file a phone leaves in a shared folder it no longer writes to,
// naming who moved and where to. We only ever read and remove it.
class MoveNote {
public:
    MoveNote() = delete;

    struct Content {
        QStringList authors;
        QString newPath; // a readable path

        friend bool operator==(const Content &, const Content &) = default;
    };

    static QString fileName();        // "Talvo – umgezogen.txt"
    static QString placeholderName(); // ".Talvo – umgezogen.txt.icloud"

    // The note of `folder`; absent when there is no readable note. When only the cloud
    // placeholder is there, asks for a download and returns absent, so a later scan finds
    // it. Safe on any thread.
    static std::optional<Content> read(const QString &folder);
    // Parses the text of a note.
    static std::optional<Content> parse(const QString &text);
    // The German sentence that reports the note.
    static QString noticeText(const Content &note);
    // Moves the note and its placeholder to the Trash (deletes them when that fails).
    static void remove(const QString &folder);
};

} // namespace Halvora

#pragma once

#include <QString>

namespace Halvora {

// What a placing or publishing operation reports instead of succeeding. Code 0 is a file
// error passed on as it came; the others are the app's own ("Talvo" domain).
struct PipelineError {
    enum Code : int {
        fileError = 0,
        incompleteModel = 1,   // the model folder lacks required files
        insideMacFolder = 2,   // the chosen target lies inside a Mac-Ordner
    };

    int code = fileError;
    QString description; // German, shown as it is

    static QString domain(); // "Talvo"

    friend bool operator==(const PipelineError &, const PipelineError &) = default;
};

} // namespace Halvora

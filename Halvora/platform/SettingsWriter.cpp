#include "SettingsWriter.h"

#include <QSettings>
#include <QThread>

namespace Halvora {

SettingsWriter::SettingsWriter(std::unique_ptr<QSettings> store)
    : m_store(std::move(store))
{
}

SettingsWriter::~SettingsWriter()
{
    if (!m_thread)
        return;
    QThread *owner = QThread::currentThread();
    saveAndRun([owner](QSettings &store) {
        // Home again, so that the store is deleted in the thread it belongs to.
        store.moveToThread(owner);
    });
    m_thread->quit();
    m_thread->wait();
}

void SettingsWriter::change(Job change)
{
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("Settings writer"));
        m_store->moveToThread(m_thread.get());
        m_thread->start();
    }
    // The store saves by itself, in its own thread, once the changes queued with this one
    // are applied.
    QMetaObject::invokeMethod(
        m_store.get(), [store = m_store.get(), change = std::move(change)] { change(*store); },
        Qt::QueuedConnection);
}

void SettingsWriter::saveAndRun(const Job &job)
{
    const auto run = [&job](QSettings &store) {
        store.sync();
        job(store);
    };
    if (!m_thread) {
        run(*m_store);
        return;
    }
    QMetaObject::invokeMethod(
        m_store.get(), [store = m_store.get(), &run] { run(*store); }, Qt::BlockingQueuedConnection);
}

} // namespace Halvora

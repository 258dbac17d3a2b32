#pragma once

#include "journal/journal_writer.h"

#include <QList>

#include <mutex>

// What a journal writer told of its disk, from its own thread: false when writing started
// failing, true when it worked again.
class HealthReports {
public:
    JournalWriter::Health callback() {
        return [this](bool writing) {
            const std::lock_guard lock(m_guard);
            m_reports.append(writing);
        };
    }
    QList<bool> seen() const {
        const std::lock_guard lock(m_guard);
        return m_reports;
    }

private:
    mutable std::mutex m_guard;
    QList<bool> m_reports;
};

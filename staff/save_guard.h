#pragma once
// Runs the writes of an operation and turns a database failure into the refusal the window
// shows ("出现错误，无法保存" and the engine's text); the transaction inside has rolled back.

#include "db_error.h"

#include <QString>

namespace mc::staff {

template <typename Work>
auto guardedSave(Work&& work, const QString& failedText = {}) -> decltype(work())
{
    try {
        return work();
    } catch (const db::DbError& e) {
        return decltype(work())::failure(failedText.isEmpty() ? e.saveMessage() : failedText + u'\n' + e.message());
    }
}

}  // namespace mc::staff

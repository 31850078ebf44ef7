#pragma once
// `membercard-cli … batch [-|@FILE]`: one login, then one command per input line, as a till that
// stays open all day works. Each line is {"command": NAME, "input": {…}, "id": any}; each gives
// one output line at once: {"id": …, "exit": n, "reply": {…}} with the reply and exit status the
// command would have on its own.

#include "invocation.h"
#include "reply.h"

#include <QByteArray>

#include <functional>

namespace mc::cli {

inline const QString batchCommand = QStringLiteral("batch");

// Runs every line of the input and hands each output line to `write`. Returns the reply of a
// batch that could not start (login, permission, unreadable input), else nothing.
std::optional<Reply> runBatch(const Invocation& invocation, const std::function<void(const QByteArray&)>& write);

}  // namespace mc::cli

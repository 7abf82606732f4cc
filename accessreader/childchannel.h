#pragma once
#include "accessreader/mdbreader.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

// The child's end of the pipe to the program, shared by MarvAccessReader and
// the test stand-ins that play it: requests on stdin, replies (see wire.h) on
// a copy of stdout.
namespace ReaderChild {

// Keeps a copy of stdout for the replies and sends stdout and stderr
// themselves (libmdb's page dumps and warnings) nowhere; pipeBytes > 0 asks
// for a pipe of that size. False when that can't be done. A sanitized build
// keeps fd 2 for the sanitizers' reports and drops only what is printed
// through stderr.
bool TakeReplyChannel(int pipeBytes = 0);

// Writes a whole frame; ends the process when the program is gone.
void Send(QByteArrayView frame);
void Fail(const QString& error);

// The table's columns as a Header frame (no row count); Failed when they
// can't be read, and then false.
bool SendColumns(const MdbReader& reader, const QString& table);

// Answers Open and Columns as the reader does and hands each Read to read,
// until the program closes the pipe (0) or sends a request no program sends
// (3): the process's exit code.
int Serve(MdbReader& reader, const std::function<void(const MdbReader&, const QString& table)>& read);

}  // namespace ReaderChild

/*
 * Runs the child's side of the pipe to the program. TakeReplyChannel must run first: it sets the
 * file-scope replyFd to a copy of stdout and points fd 1 (and fd 2, or only the stderr stream in a
 * sanitized build) at /dev/null, so nothing a library prints can fall between reply frames. Serve
 * then reads one length-prefixed request at a time from stdin, takes its single string argument
 * and answers Open and Columns itself, handing Read to the caller. Every reply goes out through
 * Send as a whole frame built with the wire Writer.
 */
#include "accessreader/childchannel.h"

#include "accessreader/wire.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ReaderChild {
namespace {

// Stays -1 until TakeReplyChannel succeeds; Send writes only here.
int replyFd = -1;

// A pipe read can return fewer bytes than asked, so this loops; end of file or an error gives
// false, which ends Serve with 0.
bool ReadAll(char* p, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(STDIN_FILENO, p, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

}  // namespace

bool TakeReplyChannel(int pipeBytes)
{
    // Copied before fd 1 is redirected, so the reply pipe survives the redirect.
    replyFd = dup(STDOUT_FILENO);
    if (pipeBytes > 0)
        fcntl(replyFd, F_SETPIPE_SZ, pipeBytes);
    const int null = open("/dev/null", O_WRONLY);
    if (replyFd < 0 || null < 0)
        return false;
    dup2(null, STDOUT_FILENO);
#ifdef MARV_SANITIZE
    // Every sanitizer's report reaches the program, which halts on it. Each
    // sanitizer runtime keeps its own report file, fd 2 unless told
    // otherwise, so fd 2 stays the program's pipe; only what the libraries
    // print through stderr is thrown away.
    FILE* quiet = fdopen(dup(null), "w");
    if (!quiet)
        return false;
    stderr = quiet;
#else
    dup2(null, STDERR_FILENO);
#endif
    close(null);
    return true;
}

void Send(QByteArrayView frame)
{
    const char* p = frame.constData();
    qsizetype left = frame.size();
    while (left > 0) {
        // Also loops over partial writes, so a frame is never sent in part.
        const ssize_t n = ::write(replyFd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);  // the program is gone
        p += n;
        left -= n;
    }
}

void Fail(const QString& error)
{
    AccessWire::Writer w(AccessWire::Failed);
    w.string(error);
    Send(w.frame());
}

bool SendColumns(const MdbReader& reader, const QString& table)
{
    QString error;
    const QList<AccessColumn> cols = reader.columns(table, &error);
    if (!error.isEmpty()) {
        Fail(error);
        return false;
    }
    AccessWire::Writer w(AccessWire::Header);
    w.columns(cols);
    // The count stays zero because this Header answers Columns, not Read.
    w.u32(0);
    Send(w.frame());
    return true;
}

int Serve(MdbReader& reader, const std::function<void(const MdbReader&, const QString& table)>& read)
{
    QByteArray payload;
    for (;;) {
        quint32 n = 0;
        // n counts the kind byte plus the payload, so n = 5 means a kind and 4 payload bytes; n =
        // 0 cannot hold a kind, and the MaxFrame bound is checked before the buffer is sized.
        if (!ReadAll(reinterpret_cast<char*>(&n), 4) || n < 1 || n > AccessWire::MaxFrame)
            return 0;  // the program closed the pipe: done
        char kind = 0;
        payload.resize(qsizetype(n) - 1);
        if (!ReadAll(&kind, 1) || !ReadAll(payload.data(), size_t(payload.size())))
            return 0;
        AccessWire::Reader in(payload);
        const QString arg = in.string();
        // A payload whose string can't be decoded ends the process with 3.
        if (!in.ok())
            return 3;
        switch (kind) {
        case AccessWire::Open: {
            QString error;
            if (!reader.open(arg, &error)) {
                // Only the reply reports the failure; the loop keeps serving, so another Open may
                // follow.
                Fail(error);
                break;
            }
            AccessWire::Writer w(AccessWire::Opened);
            w.u8(reader.isJet3() ? 1 : 0);
            w.strings(reader.tables());
            Send(w.frame());
            break;
        }
        case AccessWire::Columns:
            SendColumns(reader, arg);
            break;
        case AccessWire::Read:
            read(reader, arg);
            break;
        default:
            return 3;
        }
    }
}

}  // namespace ReaderChild

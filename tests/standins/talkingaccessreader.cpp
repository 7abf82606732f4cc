// Stands in for MarvAccessReader where a test needs a reader that keeps
// talking but never finishes. It opens the file and tells its tables and
// columns as the reader does; a read sends the table's header and then a sign
// of life every 50 ms, so that only the program's per-request ceiling can end
// it. Should nothing end it, after 20 s its reads end with no rows: a ceiling
// that failed shows as a read that succeeded, not as a test that hangs.
//   TalkingAccessReader [--memory-mb N]   (the memory limit is not applied)
#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr qint64 GiveUpMs = 20000;
int replyFd = -1;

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

void Send(const QByteArray& frame)
{
    const char* p = frame.constData();
    qsizetype left = frame.size();
    while (left > 0) {
        const ssize_t n = ::write(replyFd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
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

}  // namespace

int main()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Replies on a copy of stdout; libmdb's own printing goes nowhere.
    replyFd = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (replyFd < 0 || null < 0)
        return 3;
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    QElapsedTimer alive;
    alive.start();
    MdbReader reader;
    QByteArray payload;
    for (;;) {
        quint32 n = 0;
        if (!ReadAll(reinterpret_cast<char*>(&n), 4) || n < 1 || n > AccessWire::MaxFrame)
            return 0;
        char kind = 0;
        payload.resize(qsizetype(n) - 1);
        if (!ReadAll(&kind, 1) || !ReadAll(payload.data(), size_t(payload.size())))
            return 0;
        AccessWire::Reader in(payload);
        const QString arg = in.string();
        QString error;
        switch (kind) {
        case AccessWire::Open: {
            if (!reader.open(arg, &error)) {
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
        case AccessWire::Read: {
            const QList<AccessColumn> cols = reader.columns(arg, &error);
            if (!error.isEmpty()) {
                Fail(error);
                break;
            }
            AccessWire::Writer w(AccessWire::Header);
            w.columns(cols);
            w.u32(0);
            Send(w.frame());
            if (kind == AccessWire::Columns)
                break;
            while (alive.elapsed() < GiveUpMs) {
                Send(AccessWire::Writer(AccessWire::Alive).frame());
                ::usleep(50000);
            }
            Send(AccessWire::Writer(AccessWire::End).frame());
            break;
        }
        default:
            return 3;
        }
    }
}

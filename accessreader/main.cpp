// MarvAccessReader: reads an Access file for the program, in a process of
// its own, so that a crash or an endless loop in libmdb on a damaged file
// never takes the program with it. Requests come on stdin and replies go
// on stdout (see wire.h); libmdb's own printing is thrown away.
//   MarvAccessReader [--memory-mb N]
#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

namespace {

int replyFd = -1;

void WriteAll(QByteArrayView bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(replyFd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);  // the program is gone
        p += n;
        left -= n;
    }
}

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

void Fail(const QString& error)
{
    AccessWire::Writer w(AccessWire::Failed);
    w.string(error);
    WriteAll(w.frame());
}

// Sends rows in frames of about 256 KiB, and a sign of life at least every
// quarter second while pages are read, so the program can tell a slow read
// from a stuck one.
class PipeSink : public MdbReader::Sink {
public:
    PipeSink() : rows_(AccessWire::Rows) { clock_.start(); }
    static constexpr qsizetype FrameBytes = 256 << 10;
    void begin(const QList<AccessColumn>& columns, quint32 expectedRows) override
    {
        AccessWire::Writer w(AccessWire::Header);
        w.columns(columns);
        w.u32(expectedRows);
        send(w.frame());
    }
    void row(QVariantList&& values) override
    {
        rows_.u32(quint32(values.size()));
        for (const QVariant& v : values)
            rows_.value(v);
        ++count_;
        if (rows_.size() >= FrameBytes)
            flush();
    }
    void page() override
    {
        if (clock_.elapsed() < 250)
            return;
        if (count_ > 0)
            flush();
        else
            send(AccessWire::Writer(AccessWire::Alive).frame());
    }
    void flush()
    {
        if (count_ == 0)
            return;
        send(rows_.finish());
        rows_.reset(AccessWire::Rows);  // one buffer for every frame
        count_ = 0;
    }

private:
    void send(QByteArrayView frame)
    {
        WriteAll(frame);
        clock_.restart();
    }
    AccessWire::Writer rows_;
    int count_ = 0;
    QElapsedTimer clock_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Goes with the program; no core files of damaged Access files.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--memory-mb") == 0) {
            const rlim_t bytes = rlim_t(std::strtoull(argv[i + 1], nullptr, 10)) << 20;
            if (bytes > 0) {
                rlimit as{bytes, bytes};
                setrlimit(RLIMIT_AS, &as);
            }
        }
    }
    // Replies on a copy of stdout; stdout and stderr themselves (libmdb's
    // page dumps and warnings) go nowhere.
    replyFd = dup(STDOUT_FILENO);
    // A larger pipe lets both sides work longer between hand-overs.
    fcntl(replyFd, F_SETPIPE_SZ, 1 << 20);
    const int null = open("/dev/null", O_WRONLY);
    if (replyFd < 0 || null < 0)
        return 3;
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);

    MdbReader reader;
    QByteArray payload;
    for (;;) {
        quint32 n = 0;
        if (!ReadAll(reinterpret_cast<char*>(&n), 4) || n < 1 || n > AccessWire::MaxFrame)
            return 0;  // the program closed the pipe: done
        char kind = 0;
        payload.resize(qsizetype(n) - 1);
        if (!ReadAll(&kind, 1) || !ReadAll(payload.data(), size_t(payload.size())))
            return 0;
        AccessWire::Reader in(payload);
        const QString arg = in.string();
        if (!in.ok())
            return 3;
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
            WriteAll(w.frame());
            break;
        }
        case AccessWire::Columns: {
            const QList<AccessColumn> cols = reader.columns(arg, &error);
            if (!error.isEmpty()) {
                Fail(error);
                break;
            }
            AccessWire::Writer w(AccessWire::Header);
            w.columns(cols);
            w.u32(0);
            WriteAll(w.frame());
            break;
        }
        case AccessWire::Read: {
            PipeSink sink;
            const bool ok = reader.readTable(arg, sink, &error);
            sink.flush();
            if (!ok) {
                Fail(error);
                break;
            }
            WriteAll(AccessWire::Writer(AccessWire::End).frame());
            break;
        }
        default:
            return 3;
        }
    }
}

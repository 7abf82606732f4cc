// MarvAccessReader: reads an Access file for the program, in a process of
// its own, so that a crash or an endless loop in libmdb on a damaged file
// never takes the program with it. Requests come on stdin and replies go
// on stdout (see wire.h); libmdb's own printing is thrown away.
//   MarvAccessReader [--memory-mb N]
#include "accessreader/childchannel.h"
#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <csignal>

#ifdef MARV_SANITIZE
// A crash of libmdb on a damaged file ends the reader by the signal, as in
// the program's own build, and stays a damaged file; what the sanitizers
// report is a fault of the reader (see AccessFile).
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"; }
#endif

namespace {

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
        ReaderChild::Send(frame);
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
    // A larger pipe lets both sides work longer between hand-overs.
    if (!ReaderChild::TakeReplyChannel(1 << 20))
        return 3;

    MdbReader reader;
    return ReaderChild::Serve(reader, [](const MdbReader& file, const QString& table) {
        QString error;
        PipeSink sink;
        const bool ok = file.readTable(table, sink, &error);
        sink.flush();
        if (!ok) {
            ReaderChild::Fail(error);
            return;
        }
        ReaderChild::Send(AccessWire::Writer(AccessWire::End).frame());
    });
}

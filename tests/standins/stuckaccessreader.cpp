// Stands in for MarvAccessReader where a test needs a reader whose reads never
// finish. It opens the file and tells its tables and columns as the reader
// does; a read sends the table's header and then, built as
// TalkingAccessReader, a sign of life every 50 ms, so that only the program's
// per-request ceiling can end it; built as SilentAccessReader, nothing at all,
// taking no memory, so that only the silence limit can end it. Should nothing
// end it, after 20 s its reads end with no rows: a limit that failed shows as
// a read that succeeded, not as a test that hangs.
//   TalkingAccessReader | SilentAccessReader [--memory-mb N]   (the memory limit is not applied)
#include "accessreader/childchannel.h"
#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"

#include <QElapsedTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr qint64 GiveUpMs = 20000;
#ifdef STAND_IN_SILENT
constexpr bool Talks = false;
#else
constexpr bool Talks = true;
#endif
}  // namespace

int main()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!ReaderChild::TakeReplyChannel())
        return 3;
    QElapsedTimer alive;
    alive.start();
    MdbReader reader;
    return ReaderChild::Serve(reader, [&alive](const MdbReader& file, const QString& table) {
        if (!ReaderChild::SendColumns(file, table))
            return;
        while (alive.elapsed() < GiveUpMs) {
            if (Talks)
                ReaderChild::Send(AccessWire::Writer(AccessWire::Alive).frame());
            ::usleep(50000);
        }
        ReaderChild::Send(AccessWire::Writer(AccessWire::End).frame());
    });
}

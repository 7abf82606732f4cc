// Stands in for MarvAccessReader where a test needs values that no fixture
// holds (Access files can't be written here). It serves the file as the
// reader does, but the cells of the column named in MARV_STANDIN_COLUMN take,
// row by row in file order, the texts of MARV_STANDIN_VALUES (one a line);
// rows past the last text keep their own values.
//   ReplacingAccessReader [--memory-mb N]   (the memory limit is not applied)
#include "accessreader/childchannel.h"
#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"

#include <csignal>
#include <sys/prctl.h>

namespace {

class ReplacingSink : public MdbReader::Sink {
public:
    ReplacingSink(QString column, QStringList values) : column_(std::move(column)), values_(std::move(values)) {}
    void begin(const QList<AccessColumn>& columns, quint32 expectedRows) override
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name == column_)
                index_ = i;
        AccessWire::Writer w(AccessWire::Header);
        w.columns(columns);
        w.u32(expectedRows);
        ReaderChild::Send(w.frame());
    }
    void row(QVariantList&& values) override
    {
        if (index_ >= 0 && index_ < values.size() && next_ < values_.size())
            values[index_] = values_[next_++];
        rows_.u32(quint32(values.size()));
        for (const QVariant& v : values)
            rows_.value(v);
        ++count_;
    }
    void finish()
    {
        if (count_ > 0)
            ReaderChild::Send(rows_.frame());
    }

private:
    QString column_;
    QStringList values_;
    int index_ = -1;
    int next_ = 0;
    AccessWire::Writer rows_{AccessWire::Rows};
    int count_ = 0;
};

}  // namespace

int main()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!ReaderChild::TakeReplyChannel())
        return 3;
    const QString column = QString::fromUtf8(qgetenv("MARV_STANDIN_COLUMN"));
    const QStringList values = QString::fromUtf8(qgetenv("MARV_STANDIN_VALUES")).split(QLatin1Char('\n'));
    MdbReader reader;
    return ReaderChild::Serve(reader, [&](const MdbReader& file, const QString& table) {
        ReplacingSink sink(column, values);
        QString error;
        if (!file.readTable(table, sink, &error)) {
            ReaderChild::Fail(error);
            return;
        }
        sink.finish();
        ReaderChild::Send(AccessWire::Writer(AccessWire::End).frame());
    });
}

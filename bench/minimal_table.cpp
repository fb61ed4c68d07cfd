// The yardstick of the start-up benchmark: the least Qt 6 program that shows
// an IFL file's lines as the editor's list does, in a QTableView of four
// columns (entry number, file title, extension, multiplier) in a window of
// the editor's size. Usage: framewright_minimal_table [FILE.ifl]
#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include <vector>

namespace {

struct Line {
    QString strTitle, strExt, strMultiplier;
};

class LinesModel : public QAbstractTableModel {
public:
    explicit LinesModel(std::vector<Line> lines) : m_lines(std::move(lines)) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_lines.size()) + 1;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const int nRow = index.row();
        if (nRow == static_cast<int>(m_lines.size()))
            return index.column() == 0 ? QVariant(QStringLiteral("End >")) : QVariant();
        const Line& line = m_lines[static_cast<size_t>(nRow)];
        switch (index.column()) {
            case 0:
                return nRow + 1;
            case 1:
                return line.strTitle;
            case 2:
                return line.strExt;
            default:
                return line.strMultiplier;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* const kHeaders[] = {"Entry #", "File Title", "Ext", "M"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return QString::fromLatin1(kHeaders[section]);
    }

private:
    std::vector<Line> m_lines;
};

// "name.ext [multiplier]", or a comment kept whole as its title.
std::vector<Line> ReadLines(const QString& strPath) {
    std::vector<Line> lines;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    const QByteArray bytes = file.readAll();
    for (const QByteArray& bytesLine : bytes.split('\n')) {
        QString strLine = QString::fromUtf8(bytesLine).trimmed();
        if (strLine.isEmpty()) continue;
        Line line;
        if (!strLine.startsWith(u';')) {
            const qsizetype nBlank = strLine.indexOf(u' ');
            if (nBlank > 0) {
                line.strMultiplier = strLine.mid(nBlank + 1).trimmed();
                strLine.truncate(nBlank);
            }
            const qsizetype nDot = strLine.lastIndexOf(u'.');
            if (nDot > 0) {
                line.strExt = strLine.mid(nDot + 1);
                strLine.truncate(nDot);
            }
        }
        line.strTitle = strLine;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    LinesModel model(argc > 1 ? ReadLines(QString::fromLocal8Bit(argv[1])) : std::vector<Line>());
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 2);
    view.setWindowTitle(QStringLiteral("IFL lines"));
    // The editor's fixed size: 330 x 254 dialog units of its font.
    const QFontMetrics metrics = view.fontMetrics();
    view.setFixedSize(330 * metrics.averageCharWidth() / 4, 254 * metrics.height() / 8);
    view.show();
    return application.exec();
}

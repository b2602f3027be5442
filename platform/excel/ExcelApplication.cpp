#include "platform/excel/ExcelApplication.h"

#include "platform/archive/WholeFile.h"
#include "platform/archive/WriterTag.h"
#include "platform/excel/WorkbookCheck.h"
#include "platform/msgbox/MessageBox.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

struct ExcelSettings {
    QMutex mutex;
    QString dataFolder;
    std::function<bool(const QUrl&)> opener;
};

ExcelSettings& Settings()
{
    static ExcelSettings settings;
    return settings;
}

// A text that reads entirely as a number ('.' decimal point), as a number.
QVariant CellValue(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (text.isEmpty() || !number.match(text).hasMatch())
        return value;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? QVariant(v) : value;
}

// The working folders of exports are named "torvex-xlsx.<writer>.<six
// letters>" in the system's temporary folder.
const QLatin1String kWorkPrefix("torvex-xlsx.");

// Removes the working folders exports left in the temporary folder when
// they were killed: only those of this user whose writer is known to be
// gone; an export running in any process stays untouched.
void RemoveKilledExports()
{
    const QDir temporary(QDir::tempPath());
    const QFileInfoList entries =
        temporary.entryInfoList({kWorkPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const qsizetype end = name.lastIndexOf(QLatin1Char('.'));
        if (end <= kWorkPrefix.size() || entry.ownerId() != ::geteuid())
            continue;
        if (IsWriterGone(name.mid(kWorkPrefix.size(), end - kWorkPrefix.size())))
            QDir(entry.filePath()).removeRecursively();
    }
}

// A failure met in the temporary folder where the library writes, with the
// system's reason: a full folder is named as such, so that the user does not
// look for room on the target's disk.
QString TemporaryFolderFailure(int systemError, const QString& failure)
{
    const QString folder = QDir::toNativeSeparators(QDir::tempPath());
    const QString reason = QString::fromLocal8Bit(std::strerror(systemError));
    if (systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("the temporary folder %1 is full (%2): %3").arg(folder, reason, failure);
    return QStringLiteral("%1 in the temporary folder %2: %3").arg(reason, folder, failure);
}

// A failure of the library, which writes in the temporary folder only:
// named there, with the system's reason, when one of its writes met a full
// disk or a size limit.
QString WithSystemError(const QString& failure, int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EROFS:
    case EIO:
        return TemporaryFolderFailure(systemError, failure);
    default:
        return failure;
    }
}

// Why writes into folder fail, as the system's error, or 0 when a write
// there succeeds now. The library does not keep the error of its own
// writes, so the system is asked again: past the file-size limit (without
// using the space), on a read-only file system, for a megabyte of room.
int WhyWritesFail(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    errno = 0;
    if (!probe.open())
        return errno ? errno : EIO;
    const int fd = probe.handle();
    int code = 0;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // Past the limit the system would end the program unless told not to.
        struct sigaction ignore {};
        struct sigaction earlier {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &earlier);
        if (lseek(fd, off_t(limit.rlim_cur), SEEK_SET) >= 0 && ::write(fd, "", 1) < 0)
            code = errno;
        sigaction(SIGXFSZ, &earlier, nullptr);
    }
    if (code == 0 && (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0))
        code = errno;
    if (code == 0) {
        const std::vector<char> block(1 << 20, 'x');
        if (::write(fd, block.data(), block.size()) != ssize_t(block.size()) || ::fsync(fd) != 0)
            code = errno ? errno : ENOSPC;
    }
    return code;
}

bool IsNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

} // namespace

CExcelRange::CExcelRange(CExcelWorksheet* sheet, int row, int column)
    : QObject(sheet), m_sheet(sheet), m_row(row), m_column(column)
{
}

QVariant CExcelRange::Value() const
{
    return m_sheet->Get(m_row, m_column);
}

void CExcelRange::SetValue(const QVariant& value)
{
    m_sheet->Set(m_row, m_column, value);
}

CExcelRange* CExcelWorksheet::Cells(int row, int column)
{
    // The format's limits: 1,048,576 rows and 16,384 columns.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw std::out_of_range("Application-defined or object-defined error");
    const qint64 key = (qint64(row) << 16) | column;
    CExcelRange*& range = m_ranges[key];
    if (!range)
        range = new CExcelRange(this, row, column);
    return range;
}

void CExcelWorksheet::Set(int row, int column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        m_values.remove({row, column});
    else
        m_values.insert({row, column}, CellValue(value));
}

CExcelWorkbook::CExcelWorkbook(QObject* parent) : QObject(parent)
{
    for (int i = 1; i <= 3; ++i)
        m_sheets.push_back(new CExcelWorksheet(QStringLiteral("Tabelle%1").arg(i), this));
}

CExcelWorksheet* CExcelWorkbook::Worksheets(int index)
{
    if (index < 1 || size_t(index) > m_sheets.size())
        throw std::out_of_range("Subscript out of range");
    return m_sheets[size_t(index) - 1];
}

bool CExcelWorkbook::Write(const QString& path, QString* reason) const
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(target.absolutePath())));
    // The library writes its parts and the archive into a folder of this
    // save's own, named after its writer so that a later export can tell
    // it from a running one once this one is killed; the archive is read
    // back and checked before it may replace anything, since the library
    // does not check its part writes.
    RemoveKilledExports();
    const QTemporaryDir work(QDir(QDir::tempPath()).filePath(kWorkPrefix + WriterTag() + QStringLiteral(".XXXXXX")));
    if (!work.isValid())
        return fail(QStringLiteral("the temporary folder %1 cannot be used: %2")
                        .arg(QDir::toNativeSeparators(QDir::tempPath()), work.errorString()));
    QByteArray folder = QFile::encodeName(work.path());
    const QString archive = work.filePath(QStringLiteral("workbook.xlsx"));
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(archive).constData(), &options);
    if (!book)
        return fail(QStringLiteral("out of memory"));
    bool ok = true;
    for (const CExcelWorksheet* sheet : m_sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet->Name().toUtf8().constData());
        if (!ws) {
            ok = fail(QStringLiteral("the sheet %1 cannot be added").arg(sheet->Name()));
            break;
        }
        for (auto it = sheet->Values().cbegin(); ok && it != sheet->Values().cend(); ++it) {
            const lxw_row_t row = lxw_row_t(it.key().first - 1);
            const lxw_col_t col = lxw_col_t(it.key().second - 1);
            const QVariant& v = it.value();
            lxw_error e = LXW_NO_ERROR;
            if (v.metaType().id() == QMetaType::Bool)
                e = worksheet_write_boolean(ws, row, col, v.toBool(), nullptr);
            else if (IsNumber(v))
                e = worksheet_write_number(ws, row, col, v.toDouble(), nullptr);
            else
                e = worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
            if (e != LXW_NO_ERROR)
                ok = fail(QString::fromUtf8(lxw_strerror(e)));
        }
    }
    // The library writes the whole file here; the system's reason (no
    // space, a file-size limit) is in errno when one of its writes failed.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int systemError = errno;
    if (!ok)
        return false;
    if (closed != LXW_NO_ERROR)
        return fail(WithSystemError(QString::fromUtf8(lxw_strerror(closed)), systemError));
    QFile written(archive);
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    const QByteArray bytes = written.readAll();
    if (written.error() != QFileDevice::NoError)
        return fail(written.errorString());
    const QString fault = CheckWorkbook(bytes);
    if (!fault.isEmpty()) {
        const QString cutShort = QStringLiteral("the workbook could not be written whole (%1)").arg(fault);
        const int why = WhyWritesFail(work.path());
        return fail(why == 0 ? QStringLiteral("%1; is the temporary folder %2 full?")
                                   .arg(cutShort, QDir::toNativeSeparators(QDir::tempPath()))
                             : TemporaryFolderFailure(why, cutShort));
    }
    QString error;
    if (!WriteWholeFile(target.absoluteFilePath(), bytes, &error)) {
        // The reason without the name, which the failure text gives.
        const QString prefix = target.absoluteFilePath() + QStringLiteral(": ");
        return fail(error.startsWith(prefix) ? error.mid(prefix.size()) : error);
    }
    return true;
}

QString CExcelWorkbook::WriteFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot save '%1': %2").arg(QDir::toNativeSeparators(path), reason);
}

void CExcelWorkbook::SaveAs(const QString& path)
{
    QString file = CExcelApplication::Resolve(path);
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    QString reason;
    if (!Write(file, &reason))
        throw std::runtime_error(WriteFailure(file, reason).toStdString());
    m_saved = true;
}

void CExcelWorkbook::Close()
{
    m_closed = true;
}

CExcelWorkbook* CExcelWorkbooks::Add()
{
    auto* book = new CExcelWorkbook(this);
    m_books.emplace_back(book);
    return book;
}

std::vector<CExcelWorkbook*> CExcelWorkbooks::Open() const
{
    std::vector<CExcelWorkbook*> open;
    for (const QPointer<CExcelWorkbook>& book : m_books)
        if (book && !book->IsClosed())
            open.push_back(book.data());
    return open;
}

int CExcelWorkbooks::Count() const
{
    return int(Open().size());
}

CExcelWorkbook* CExcelWorkbooks::Item(int index) const
{
    const std::vector<CExcelWorkbook*> open = Open();
    if (index < 1 || size_t(index) > open.size())
        throw std::out_of_range("Subscript out of range");
    return open[size_t(index) - 1];
}

CExcelApplication::CExcelApplication() : m_workbooks(new CExcelWorkbooks(this)) {}

CExcelApplication::~CExcelApplication()
{
    if (!m_visible)
        return;
    // The user sees what the macro left open: each such workbook goes to a
    // file of its own and to the desktop's spreadsheet program.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    int n = 0;
    for (CExcelWorkbook* book : m_workbooks->Open()) {
        QString path;
        do {
            path = Resolve(n == 0 ? QStringLiteral("Export_%1.xlsx").arg(stamp)
                                  : QStringLiteral("Export_%1_%2.xlsx").arg(stamp).arg(n));
            ++n;
        } while (QFileInfo::exists(path));
        QString reason;
        if (!book->Write(path, &reason)) {
            // The export is not lost without a word.
            AfxMessageBox(CExcelWorkbook::WriteFailure(path, reason), MB_ICONEXCLAMATION);
            continue;
        }
        std::function<bool(const QUrl&)> opener;
        {
            QMutexLocker lock(&Settings().mutex);
            opener = Settings().opener;
        }
        const QUrl url = QUrl::fromLocalFile(path);
        const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
        // Without a program for spreadsheets the file is still there: say
        // where, or the export looks lost.
        if (!opened)
            AfxMessageBox(QStringLiteral("The table was written to %1.\n\nNo program to open spreadsheet files "
                                         "(.xlsx) was found; open the file with a spreadsheet program.")
                              .arg(QDir::toNativeSeparators(path)),
                          MB_ICONINFORMATION);
    }
}

CExcelWorkbook* CExcelApplication::ActiveWorkbook() const
{
    const std::vector<CExcelWorkbook*> open = m_workbooks->Open();
    return open.empty() ? nullptr : open.back();
}

CExcelWorksheet* CExcelApplication::ActiveSheet() const
{
    CExcelWorkbook* book = ActiveWorkbook();
    return book ? book->ActiveSheet() : nullptr;
}

CExcelWorksheet* CExcelApplication::Worksheets(int index)
{
    CExcelWorkbook* book = ActiveWorkbook();
    if (!book)
        throw std::runtime_error("Object required");
    return book->Worksheets(index);
}

void CExcelApplication::Quit()
{
    for (CExcelWorkbook* book : m_workbooks->Open())
        book->Close();
    m_visible = false;
}

void CExcelApplication::SetDataFolder(const QString& folder)
{
    QMutexLocker lock(&Settings().mutex);
    Settings().dataFolder = folder;
}

QString CExcelApplication::DataFolder()
{
    QMutexLocker lock(&Settings().mutex);
    return Settings().dataFolder;
}

void CExcelApplication::SetOpener(Opener opener)
{
    SetDesktopOpener(opener ? std::function<bool(const QUrl&)>([opener](const QUrl& url) {
        opener(url);
        return true;
    })
                            : std::function<bool(const QUrl&)>());
}

void CExcelApplication::SetDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    QMutexLocker lock(&Settings().mutex);
    Settings().opener = std::move(opener);
}

QString CExcelApplication::Resolve(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(DataFolder()).filePath(path));
}

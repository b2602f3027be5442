/*
 * Builds the search dialog in code, turns its fields into one WHERE condition with bound
 * parameters and lists the rows found. The caller sets the connection before the dialog starts,
 * because OnInitDialog makes the recordset from it. OnSearch copies the controls into the members,
 * queries, and fills the list and m_hitIds side by side, so that a row number in one is the index
 * in the other. OnOK relies on that pairing to turn the selected row into a patient id.
 */
#include "samples/database/SearchOptDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr UINT kHits = 2344, kNumber = 2107, kSurname = 2145, kFrom = 2223, kTo = 2225, kSearchButton = 2144;

// The text as a LIKE pattern that matches itself followed by anything.
QString BeginsWithPattern(QString text)
{
    // The backslash must go first, or the ones put before "%" and "_" would be doubled in turn.
    // "a_5%" becomes "a\_5\%%", where the last "%" alone is a wildcard. The queries name the same
    // backslash in their ESCAPE clause.
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("%"), QLatin1String("\\%"));
    text.replace(QLatin1String("_"), QLatin1String("\\_"));
    return text + QLatin1Char('%');
}

} // namespace

CSearchOptDlg::CSearchOptDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Search Options"));
    setFixedSize(kit::DluSize(178, 222));
    // The order matters: DDX_Radio keeps the position of the checked button in m_nKind, and the
    // cases 0, 1 and 2 in OnSearch follow it.
    const struct {
        UINT id;
        const char* text;
        int y;
    } radios[] = {{2217, "Name", 8}, {2219, "Pat.-ID", 26}, {2220, "Between", 44}};
    for (const auto& r : radios) {
        auto* radio = new QRadioButton(QLatin1String(r.text), this);
        SetControlId(radio, r.id);
        radio->setGeometry(kit::DluRect(8, r.y, 50, 12));
    }
    auto* name = new QLineEdit(this);
    SetControlId(name, kSurname);
    name->setGeometry(kit::DluRect(62, 8, 108, 12));
    auto* number = new QLineEdit(this);
    SetControlId(number, kNumber);
    number->setGeometry(kit::DluRect(62, 26, 108, 12));
    auto* birth = new QLabel(QStringLiteral("Date of birth:"), this);
    birth->setGeometry(kit::DluRect(62, 44, 108, 8));
    auto* from = new QDateEdit(this);
    SetControlId(from, kFrom);
    from->setGeometry(kit::DluRect(62, 54, 108, 12));
    auto* andLabel = new QLabel(QStringLiteral("And"), this);
    andLabel->setGeometry(kit::DluRect(62, 70, 108, 8));
    auto* to = new QDateEdit(this);
    SetControlId(to, kTo);
    to->setGeometry(kit::DluRect(62, 80, 108, 12));
    // A short format with a two-digit year, such as "dd.MM.yy", would leave the century of a birth
    // date open, so it gives way to "yyyy-MM-dd".
    for (QDateEdit* edit : {from, to}) {
        edit->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy"))
                                   ? QLocale::system().dateFormat(QLocale::ShortFormat)
                                   : QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    auto* search = new QPushButton(QStringLiteral("Search"), this);
    SetControlId(search, kSearchButton);
    // Keeps Enter for OK, the default button, also while Search has the focus.
    search->setAutoDefault(false);
    search->setGeometry(kit::DluRect(120, 98, 50, 14));
    connect(search, &QPushButton::clicked, this, [this] { OnSearch(); });
    auto* select = new QLabel(QStringLiteral("Select Patient:"), this);
    select->setGeometry(kit::DluRect(8, 106, 108, 8));
    m_pHits = new QListWidget(this);
    SetControlId(m_pHits, kHits);
    m_pHits->setGeometry(kit::DluRect(8, 116, 162, 78));
    m_pHits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(64, 200, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    const QDate today = QDate::currentDate();
    m_fromDate = today;
    m_toDate = today;
}

bool CSearchOptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a connection no recordset is made here, and OnSearch then stops after emptying the
    // list.
    if (m_pConnection)
        m_pRecordset = std::make_shared<CAdoRecordset>(m_pConnection);
    return true;
}

void CSearchOptDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, int(kNumber), m_strNumber);
    DDX_Text(pDX, int(kSurname), m_strName);
    DDX_Radio(pDX, 2217, m_nKind);
    // The two dates are carried by hand, in the direction that m_bSaveAndValidate gives.
    auto* from = static_cast<QDateEdit*>(GetDlgItem(kFrom));
    auto* to = static_cast<QDateEdit*>(GetDlgItem(kTo));
    if (pDX->m_bSaveAndValidate) {
        m_fromDate = from->date();
        m_toDate = to->date();
    } else {
        from->setDate(m_fromDate);
        to->setDate(m_toDate);
    }
}

void CSearchOptDlg::OnSearch()
{
    UpdateData(TRUE);
    QString where;
    QVariantList params;
    // Without a connection this is false, and the SQLite wording is built but not run.
    const bool postgres = m_pConnection && m_pConnection->Dialect() == SqlDialect::PostgreSQL;
    switch (m_nKind) {
    case 0:
        // An empty text leaves the condition empty, so nothing is searched; the bare pattern "%"
        // would match every surname.
        if (!m_strName.isEmpty()) {
            // Blind to case like the old database: SQLite's LIKE folds ASCII
            // letters only, the server's ILIKE all of them.
            where = postgres ? QStringLiteral("Nachname ILIKE ? ESCAPE '\\'") : QStringLiteral("Nachname LIKE ? ESCAPE '\\'");
            params << BeginsWithPattern(m_strName);
        }
        break;
    case 1:
        if (!m_strNumber.isEmpty()) {
            where = QStringLiteral("PatientenNr = ?");
            params << m_strNumber;
        }
        break;
    case 2:
        // Days compared as days: SQLite keeps the dates as ISO texts, which
        // may carry a time.
        where = postgres ? QStringLiteral("Geburtsdatum BETWEEN CAST(? AS DATE) AND CAST(? AS DATE)")
                         : QStringLiteral("date(Geburtsdatum) BETWEEN ? AND ?");
        // ISO texts such as "1980-01-31" sort as the days do, so SQLite's text comparison gives
        // the right range.
        params << m_fromDate.toString(Qt::ISODate) << m_toDate.toString(Qt::ISODate);
        break;
    default: break;
    }
    // Cleared before the early return, so a search without a condition leaves no row selected and
    // OnOK finds nothing to choose.
    m_pHits->clear();
    if (where.isEmpty() || !m_pRecordset)
        return;
    m_hitIds.clear();
    try {
        if (m_pRecordset->IsOpen())
            m_pRecordset->Close();
        m_pRecordset->Open(QStringLiteral("SELECT PatientenID, PatientenNr, Nachname, Vorname, Geburtsdatum FROM "
                                          "PATIENTEN WHERE ") + where,
                           params);
        if (m_pRecordset->GetRecordCount() > 0) {
            m_pRecordset->MoveFirst();
            while (!m_pRecordset->IsEOF()) {
                QString line = GetFieldText(m_pRecordset, QStringLiteral("PatientenNr")) + QStringLiteral(", ");
                const QString last = GetFieldText(m_pRecordset, QStringLiteral("Nachname"));
                const QString first = GetFieldText(m_pRecordset, QStringLiteral("Vorname"));
                line += last;
                if (!first.isEmpty())
                    line += QStringLiteral(", ") + first;
                // Line and id are added in step; the id of the line at row 3 is m_hitIds[3].
                m_pHits->addItem(line);
                m_hitIds.push_back(GetFieldInt(m_pRecordset, QStringLiteral("PatientenID")));
                m_pRecordset->MoveNext();
            }
        }
    } catch (const CComError& e) {
        ReportComError(m_pConnection, e);
    }
    // Stands after the try block, so the recordset is closed after a failed read too.
    if (m_pRecordset->IsOpen())
        m_pRecordset->Close();
    if (m_pHits->count() > 0)
        m_pHits->setCurrentRow(0);
}

void CSearchOptDlg::OnOK()
{
    // The row is -1 when nothing is selected. The upper bound covers a line whose id could not be
    // read because an exception came between the two additions. In both cases m_nChosenPatient
    // keeps its value.
    const int row = m_pHits->currentRow();
    if (row >= 0 && std::size_t(row) < m_hitIds.size())
        m_nChosenPatient = m_hitIds[std::size_t(row)];
    CDialog::OnOK();
}

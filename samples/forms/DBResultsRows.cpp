// The results form's rows: storing a measured field and its count, loading
// the current field's track file, the totals of a sample type with the VAP
// values of its tracks, the VAP histogram, the WHO statistics and the WHO
// thresholds.

#include "samples/forms/DBResults.h"

#include "controls/host/DZRHist.h"
#include "data/engine/Calibration.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/variant/SafeArray.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/SampleApp.h"
#include "samples/forms/SpermResult.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/TrackThresholds1.h"
#include "tracking/windows/TrackThresholds3.h"
#include "tracking/windows/TrackThresholds4.h"
#include "tracking/windows/TrackWnd.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QCoreApplication>

#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace {

// Moves measurements between track files, RESULTS rows and what the form shows. The tracks of a
// document are copied to plain values, computed into field results and written to the row
// m_pResults stands on. The rows of a sample type are read back into m_Totals, and their track
// files fill the VAP lists in m_arVap, from which the histogram is drawn. A document must be
// classified before its results are stored, because each track's class is copied as it stands.
// Changed WHO thresholds send the current field through loading, classifying and storing again.
std::vector<FieldTrack> FieldTracksOf(const COrvanDoc& doc)
{
    std::vector<FieldTrack> tracks;
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CTrack* t = doc.GetTrack(i);
        // A missing track is skipped, so the list can be shorter than GetObjectCount and its
        // indexes need not match the document's.
        if (!t)
            continue;
        FieldTrack f;
        f.whoClass = t->m_nWhoClass;
        f.points = t->GetPointCount();
        f.distance = t->m_dDistance;
        f.vcl = t->m_dVCL;
        f.vsl = t->m_dVSL;
        f.vap = t->m_dVAP;
        f.alh = t->m_dALH;
        tracks.push_back(f);
    }
    return tracks;
}

} // namespace

// Writes to the current row, so the recordset must already stand on the field that doc belongs to.
// The cell count comes from m_FieldCount, not from the document, and has to describe the same
// field. With a null doc or no rows nothing is written, but the form is still refreshed.
void CDBResults::StoreFieldResults(COrvanDoc* doc)
{
    CDBDocADO* db = GetDBDocument();
    try {
        if (doc && HasRows()) {
            const FieldResultValues v = ComputeFieldResults(FieldTracksOf(*doc), doc->m_nFrameCounter, m_FieldCount,
                                                            m_nCalcSpeedMot, db ? db->GetDilutionFactor() : 1);
            const RecordsetPtr& rs = m_pResults;
            rs->PutValue(QStringLiteral("Immotil"), CVariant(v.immotil));
            rs->PutValue(QStringLiteral("LokalMotil"), CVariant(v.lokalMotil));
            rs->PutValue(QStringLiteral("Kreislaeufer"), CVariant(v.kreislaeufer));
            rs->PutValue(QStringLiteral("Traege"), CVariant(v.traege));
            rs->PutValue(QStringLiteral("SchnellLinearProg"), CVariant(v.schnell));
            rs->PutValue(QStringLiteral("Motil"), CVariant(v.motil));
            rs->PutValue(QStringLiteral("VCL"), CVariant(v.vcl));
            rs->PutValue(QStringLiteral("VSL"), CVariant(v.vsl));
            rs->PutValue(QStringLiteral("VAP"), CVariant(v.vap));
            rs->PutValue(QStringLiteral("WOB"), CVariant(v.wob));
            rs->PutValue(QStringLiteral("ALH"), CVariant(v.alh));
            rs->PutValue(QStringLiteral("AnzahlSpuren"), CVariant(v.cells));
            rs->PutValue(QStringLiteral("Strecke"), CVariant(v.distance));
            rs->PutValue(QStringLiteral("Zellflaeche"), CVariant(v.area));
            rs->PutValue(QStringLiteral("Zellform"), CVariant(v.form));
            rs->PutValue(QStringLiteral("Konzentration"), CVariant(v.concentration));
            // The values above are only pending until this call. If any step before it throws, the
            // handler drops them, so the row does not end up with a mix of old and new results.
            rs->UpdateBatch();
        }
    } catch (const CComError& e) {
        DropChangesAndReport(e);
    }
    UpdateData(FALSE);
}

// Stores only the count and the concentration; the motility and speed columns keep their values.
// After a successful write the form is not refreshed here: OnDataChanged does that itself once it
// has reloaded the totals.
void CDBResults::StoreFieldCount()
{
    CDBDocADO* db = GetDBDocument();
    const int dilution = db ? db->GetDilutionFactor() : 1;
    if (!HasRows()) {
        UpdateData(FALSE);
        return;
    }
    try {
        m_pResults->PutValue(QStringLiteral("AnzahlSpuren"), CVariant(short(m_FieldCount.dwCount)));
        // m_FieldCount holds the concentration of the diluted sample, the row that of the
        // undiluted one: 12.5 at a dilution factor of 2 is stored as 25. The member itself stays
        // unscaled, so storing twice does not multiply twice.
        m_pResults->PutValue(QStringLiteral("Konzentration"),
                             CVariant(float(double(m_FieldCount.fConcentration) * dilution)));
        m_pResults->UpdateBatch();
    } catch (const CComError& e) {
        DropChangesAndReport(e);
    }
}

// Returns nullptr only while the recordset is missing or closed. Without a row, or when TrackPath
// gives no path, the caller gets the document emptied, so a non-null result does not mean that
// there are tracks.
COrvanDoc* CDBResults::LoadCurrentTrackFile()
{
    if (!m_pResults || !m_pResults->IsOpen())
        return nullptr;
    QString path;
    if (HasRows())
        path = TrackPath(GetFieldText(m_pResults, QStringLiteral("SpurDateiname")));
    // Emptied before the path is looked at, so that the previous field's tracks do not stay on
    // show when this field has no usable file.
    m_pTrackDoc->DeleteContents();
    if (!path.isEmpty()) {
        LoadTrackFile(path);
        m_pTrackDoc->ClassifyTracks(GetSampleApp().GetWhoThresholds());
    }
    if (m_pTrackWnd) {
        m_pTrackWnd->UpdateChart();
        m_pTrackWnd->update();
    }
    return m_pTrackDoc;
}

// Loads the file into the form's document and, when a separate track window has its own document,
// into that one too. Only the latter is classified here; m_pTrackDoc is left to the caller, as
// LoadCurrentTrackFile does after this call.
void CDBResults::LoadTrackFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    // The open is only a probe for a readable file. A newly begun field has no file yet: its
    // document is emptied but takes the path, and OnStartMeasurement then finds no objects and
    // does not ask about overwriting.
    if (!file.open(QIODevice::ReadOnly)) {
        m_pTrackDoc->SetPathName(path, FALSE);
        m_pTrackDoc->DeleteContents();
    } else {
        file.close();
        m_pTrackDoc->OnOpenDocument(path);
        m_pTrackDoc->SetPathName(path, FALSE);
    }
    if (m_pTrackViewDoc) {
        m_pTrackViewDoc->OnOpenDocument(path);
        m_pTrackViewDoc->SetTitle(QFileInfo(path).completeBaseName());
        m_pTrackViewDoc->SetPathName(path, TRUE);
        m_pTrackViewDoc->ClassifyTracks(GetSampleApp().GetWhoThresholds());
        m_pTrackViewDoc->UpdateAllViews(nullptr);
    }
}

// With collect set, the VAP list of the type is rebuilt by opening each row's track file. Without
// it the list stays as it is, which lets OnStartMeasurement append just the new field's tracks;
// after a deletion the list has to be collected anew.
void CDBResults::LoadSampleTypeResults(int type, bool collect)
{
    CDBDocADO* db = GetDBDocument();
    if (!db || !db->GetConnection())
        return;
    const QString sql = QString::asprintf("SELECT * FROM RESULTS WHERE RESULTS.PatientenID = %ld AND"
                                          "\t\t\t\t\tRESULTS.SpermiogrammNr = %ld AND\t\t\t\t\tRESULTS.Typ = %d",
                                          db->GetCurrentPatientID(), long(m_nSpermiogram), type);
    const bool known = type >= 0 && type < 3;
    // Cleared first because AddTrackVapValues appends; without this, each reload would add the
    // same tracks again.
    if (collect && known)
        m_arVap[std::size_t(type)].clear();
    try {
        // A recordset of its own, so that walking the rows does not move m_pResults off the
        // current field.
        auto set = std::make_shared<CAdoRecordset>(db->GetConnection());
        set->Open(sql);
        std::vector<ResultRowValues> rows;
        // In ADO, MoveFirst on an empty recordset is an error. With no rows the list stays empty
        // and the totals are still recomputed from it, so the figures of deleted fields do not
        // linger.
        if (set->GetRecordCount() > 0) {
            set->MoveFirst();
            while (!set->IsEOF()) {
                ResultRowValues row;
                row.cells = GetFieldInt(set, QStringLiteral("AnzahlSpuren"));
                row.concentration = GetFieldDouble(set, QStringLiteral("Konzentration"));
                row.immotil = GetFieldDouble(set, QStringLiteral("Immotil"));
                row.lokalMotil = GetFieldDouble(set, QStringLiteral("LokalMotil"));
                row.kreislaeufer = GetFieldDouble(set, QStringLiteral("Kreislaeufer"));
                row.traege = GetFieldDouble(set, QStringLiteral("Traege"));
                row.schnell = GetFieldDouble(set, QStringLiteral("SchnellLinearProg"));
                row.vcl = GetFieldDouble(set, QStringLiteral("VCL"));
                row.vsl = GetFieldDouble(set, QStringLiteral("VSL"));
                row.vap = GetFieldDouble(set, QStringLiteral("VAP"));
                row.wob = GetFieldDouble(set, QStringLiteral("WOB"));
                row.alh = GetFieldDouble(set, QStringLiteral("ALH"));
                rows.push_back(row);
                const QString name = GetFieldText(set, QStringLiteral("SpurDateiname"));
                if (collect && known && !name.isEmpty())
                    AddTrackVapValues(name, m_arVap[std::size_t(type)]);
                set->MoveNext();
            }
        }
        set->Close();
        if (known) {
            // The assignment below replaces the whole struct, so this one value is carried across
            // it: if it was 4.2 before, it is 4.2 afterwards, whatever the rows give.
            const double progressive = m_Totals[std::size_t(type)].progressiveConcentration;
            m_Totals[std::size_t(type)] = ComputeSampleTypeTotals(rows);
            m_Totals[std::size_t(type)].progressiveConcentration = progressive;
        }
    } catch (const CComError& e) {
        Report(e);
    }
}

// Reads the file into a temporary document, so the current field's m_pTrackDoc is untouched.
// Existing entries in values are kept, and a file that is absent or fails to open adds nothing.
int CDBResults::AddTrackVapValues(const QString& name, std::vector<float>& values)
{
    const QString path = TrackPath(name);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0;
    COrvanDoc doc;
    if (!doc.OnOpenDocument(path))
        return 0;
    int count = 0;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (const CTrack* t = doc.GetTrack(i)) {
            values.push_back(float(t->m_dVAP));
            ++count;
        }
    return count;
}

void CDBResults::ShowVapHistogram()
{
    if (!m_wndHist || !m_wndHist->GetControl())
        return;
    const short type = GetSampleType();
    // Any type other than 1 or 2 falls back to the list of type 0, which keeps the index inside
    // the array.
    const std::vector<float>& vap = m_arVap[std::size_t(type == 1 || type == 2 ? type : 0)];
    CSafeArray array(VT_R4, DWORD(vap.size()));
    for (std::size_t i = 0; i < vap.size(); ++i)
        array.PutElement(LONG(i), CVariant(vap[i]));
    m_wndHist->SetXTitle(QStringLiteral("Speed VAP[µm/s]"));
    m_wndHist->SetBars(20);
    m_wndHist->SetData(CVariant(array), 0);
    // The control centres its automatic range on a round number, so with
    // still cells (VAP 0) its first bin starts below zero. No speed is
    // negative: the range is moved up to start at 0, its bins keeping their
    // width.
    const double lower = m_wndHist->GetXMin();
    // For example, a range of -10 to 90 becomes 0 to 100: the upper end moves by the same 10, so
    // 20 bins stay 5 wide. An empty list also passes the test; a single negative value leaves the
    // range alone.
    if (lower < 0.0 && std::none_of(vap.begin(), vap.end(), [](float v) { return v < 0.0f; })) {
        m_wndHist->SetXRange(0.0, m_wndHist->GetXMax() - lower);
        m_wndHist->SetBars(20);
    }
    // The control leaves the redraw to its host; setting the title again
    // repaints it with the new bins.
    m_wndHist->SetXTitle(QStringLiteral("Speed VAP[µm/s]"));
}

// Shows the totals as LoadSampleTypeResults last left them, without querying the database. The
// sample type is clamped to 0 to 2 because it indexes m_Totals.
void CDBResults::OnWhoStatistics()
{
    const SampleTypeTotals& t = m_Totals[std::size_t(std::clamp<int>(GetSampleType(), 0, 2))];
    CSpermResult dialog(this);
    dialog.m_nSampleCount = t.cells;
    dialog.m_fWhoA = float(t.whoA);
    dialog.m_fWhoB = float(t.whoB);
    dialog.m_fWhoC = float(t.whoC);
    dialog.m_fWhoD = float(t.whoD);
    dialog.DoModal();
}

void CDBResults::OnWhoThresholds()
{
    ISampleApp& app = GetSampleApp();
    // A reference to the application's own thresholds: what is written to w below takes effect at
    // once wherever they are read, including in LoadCurrentTrackFile.
    sWhoThresholds& w = app.GetWhoThresholds();
    const QString unit = app.GetCalibration().GetUnitText(1);
    bool ok = false;
    switch (app.GetWhoThresholdScheme()) {
    case 0: {
        CTrackThresholds4 dlg(this);
        dlg.m_strUnit = unit;
        dlg.m_fVslA = w[sWhoThresholds::TrackClassSpeedVSLa];
        dlg.m_fVslC = w[sWhoThresholds::TrackClassSpeedVSLc];
        dlg.m_fMotile = w[sWhoThresholds::TrackClassSpeedMot];
        dlg.m_fRadiusMin = w[sWhoThresholds::TrackClassRadiusMin];
        dlg.m_fRadiusMax = w[sWhoThresholds::TrackClassRadiusMax];
        // The dialog works on copies, so the thresholds change only after OK. The comparison binds
        // before the assignment, so ok records whether OK was pressed and decides below whether
        // the field is stored again.
        if ((ok = dlg.DoModal() == IDOK)) {
            w[sWhoThresholds::TrackClassSpeedVSLa] = dlg.m_fVslA;
            w[sWhoThresholds::TrackClassSpeedVSLc] = dlg.m_fVslC;
            w[sWhoThresholds::TrackClassSpeedMot] = dlg.m_fMotile;
            w[sWhoThresholds::TrackClassRadiusMin] = dlg.m_fRadiusMin;
            w[sWhoThresholds::TrackClassRadiusMax] = dlg.m_fRadiusMax;
        }
        break;
    }
    case 1: {
        CTrackThresholds1 dlg(this);
        dlg.m_strUnit = unit;
        // The dialog shows the linearity in percent while the threshold is a fraction: 0.6 appears
        // as 60 and is divided by 100 again on the way back. Both conversions must change
        // together.
        dlg.m_fLinearity = w[sWhoThresholds::TrackClassLinearity] * 100.0f;
        dlg.m_fMotile = w[sWhoThresholds::TrackClassSpeedMot];
        dlg.m_fProgressive = w[sWhoThresholds::TrackClassSpeedProg];
        dlg.m_fFast = w[sWhoThresholds::TrackClassSpeedFast];
        dlg.m_fRadiusMin = w[sWhoThresholds::TrackClassRadiusMin];
        dlg.m_fRadiusMax = w[sWhoThresholds::TrackClassRadiusMax];
        if ((ok = dlg.DoModal() == IDOK)) {
            w[sWhoThresholds::TrackClassLinearity] = dlg.m_fLinearity / 100.0f;
            w[sWhoThresholds::TrackClassSpeedMot] = dlg.m_fMotile;
            w[sWhoThresholds::TrackClassSpeedProg] = dlg.m_fProgressive;
            w[sWhoThresholds::TrackClassSpeedFast] = dlg.m_fFast;
            w[sWhoThresholds::TrackClassRadiusMin] = dlg.m_fRadiusMin;
            w[sWhoThresholds::TrackClassRadiusMax] = dlg.m_fRadiusMax;
        }
        break;
    }
    case 2: {
        CTrackThresholds3 dlg(this);
        dlg.m_strUnit = unit;
        dlg.m_strRulesPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Parameter/Rules.txt");
        // The field names do not tell which threshold they carry; the pairing is set here, and the
        // copy back after OK must use the same one.
        dlg.m_fX = w[sWhoThresholds::TrackClassSpeedVSL2VCL];
        dlg.m_fY = w[sWhoThresholds::TrackClassSpeedVAPmin];
        dlg.m_fZ = w[sWhoThresholds::TrackClassSpeedVAPmax];
        dlg.m_fRadiusMin = w[sWhoThresholds::TrackClassRadiusMin];
        dlg.m_fRadiusMax = w[sWhoThresholds::TrackClassRadiusMax];
        if ((ok = dlg.DoModal() == IDOK)) {
            w[sWhoThresholds::TrackClassSpeedVSL2VCL] = dlg.m_fX;
            w[sWhoThresholds::TrackClassSpeedVAPmin] = dlg.m_fY;
            w[sWhoThresholds::TrackClassSpeedVAPmax] = dlg.m_fZ;
            w[sWhoThresholds::TrackClassRadiusMin] = dlg.m_fRadiusMin;
            w[sWhoThresholds::TrackClassRadiusMax] = dlg.m_fRadiusMax;
        }
        break;
    }
    default: break;
    }
    // Reached with ok still false after a cancel and for a scheme other than 0, 1 or 2, which
    // opens no dialog.
    if (!ok)
        return;
    // The tracks are read from the file again, then classified with the new limits and stored in
    // the current row. Without a row the document is empty and StoreFieldResults only refreshes
    // the form.
    if (COrvanDoc* doc = LoadCurrentTrackFile()) {
        doc->ClassifyTracks(w);
        StoreFieldResults(doc);
    }
}

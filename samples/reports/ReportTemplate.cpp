/*
 * Holds the built-in report template as text and writes it to disk where none exists yet.
 * ShippedReportTemplate produces the bytes, and EnsureReportTemplate stores them under a fixed
 * name unless that name is already taken. The page is plain HTML with keys in braces at the places
 * where values belong. Its captions are fixed text, so labels changed in the basic parameters
 * dialog do not appear in this page.
 */
#include "samples/reports/ReportTemplate.h"

#include <QDir>
#include <QFile>

// The literal has bare LF line ends, and the replace at its end turns each into CR LF; a CR typed
// into the text would end up doubled. In the motility table the endings _N, _P and _S stand for
// the native, processed and survival columns. TEXT0 to TEXT23 follow the rows of the basic
// parameters dialog counted from 0, so its row 6, the native volume, is TEXT5. Histograms are
// saved at 320 by 199 and shown 200 wide, which gives 199 * 200 / 320 = 124 for the height; the
// track picture is shown at its saved size, 492 by 378.
QByteArray ShippedReportTemplate()
{
    // Lines end with CR LF as in the templates operators keep beside it.
    return QByteArrayLiteral(R"html(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>Sperm analysis report</title>
</head>
<body style="font-family: sans-serif; font-size: 10pt">
<h2>Sperm analysis report</h2>
<table border="0" cellspacing="0" cellpadding="2" width="100%">
<tr><td width="30%"><b>Name</b></td><td>{NAME}, {FIRSTNAME}</td></tr>
<tr><td width="30%"><b>Date of birth</b></td><td>{DATEOFBIRTH}</td></tr>
<tr><td width="30%"><b>Patient number</b></td><td>{PAT_NR} (ID {PAT_ID})</td></tr>
<tr><td width="30%"><b>Health insurance</b></td><td>{HEALTHINSURANCE}</td></tr>
<tr><td width="30%"><b>Address</b></td><td>{STREET}, {POSTCODE} {CITY}</td></tr>
<tr><td width="30%"><b>Phone</b></td><td>{PHONE}</td></tr>
<tr><td width="30%"><b>Partner</b></td><td>{NAMEWOMAN}, {FIRSTNAMEWOMAN} ({WOMAN_NR})</td></tr>
<tr><td width="30%"><b>Laboratory number</b></td><td>{LABOR_NR}</td></tr>
<tr><td width="30%"><b>Operator</b></td><td>{OPERATOR}</td></tr>
<tr><td width="30%"><b>Spermiogram</b></td><td>{SPERMIOGRAMINDEX}</td></tr>
<tr><td width="30%"><b>Measured (current field)</b></td><td>{DATE} {TIME}</td></tr>
<tr><td width="30%"><b>Profile</b></td><td>{PROFILE}</td></tr>
<tr><td width="30%"><b>Comment</b></td><td>{COMMENT}</td></tr>
</table>
<h3>Basic parameters</h3>
<table border="1" cellspacing="0" cellpadding="2" width="100%">
<tr><td>Sample collection time:</td><td>{TEXT0}</td><td>Sample collection place:</td><td>{TEXT1}</td></tr>
<tr><td>Comment:</td><td>{TEXT2}</td><td>Period of sexual abstinence:</td><td>{TEXT3}</td></tr>
<tr><td>Dilution:</td><td>{TEXT4}</td><td>Volume (native):</td><td>{TEXT5}</td></tr>
<tr><td>Volume (processed):</td><td>{TEXT6}</td><td>Time of liquefaction:</td><td>{TEXT7}</td></tr>
<tr><td>Medication:</td><td>{TEXT8}</td><td>Color:</td><td>{TEXT9}</td></tr>
<tr><td>Viscosity:</td><td>{TEXT10}</td><td>pH:</td><td>{TEXT11}</td></tr>
<tr><td>Agglutination:</td><td>{TEXT12}</td><td>Leucocytes:</td><td>{TEXT13}</td></tr>
<tr><td>Cell waste:</td><td>{TEXT14}</td><td>Bacteria:</td><td>{TEXT15}</td></tr>
<tr><td>Penetrac test1:</td><td>{TEXT16}</td><td>Penetrac test2:</td><td>{TEXT17}</td></tr>
<tr><td>MAR test:</td><td>{TEXT18}</td><td>Sperm preparation:</td><td>{TEXT19}</td></tr>
<tr><td>Disease/Fever:</td><td>{TEXT20}</td><td>Info21:</td><td>{TEXT21}</td></tr>
<tr><td>Info22:</td><td>{TEXT22}</td><td>Info23:</td><td>{TEXT23}</td></tr>
</table>
<h3>Motility (WHO)</h3>
<table border="1" cellspacing="0" cellpadding="2" width="100%">
<tr><th></th><th>Native</th><th>Processed</th><th>Survival test</th></tr>
<tr><td>Fields</td><td align="right">{FIELDS_N}</td><td align="right">{FIELDS_P}</td><td align="right">{FIELDS_S}</td></tr>
<tr><td>Concentration [10^6/ml]</td><td align="right">{CONC_N}</td><td align="right">{CONC_P}</td><td align="right">{CONC_S}</td></tr>
<tr><td>Total cells [10^6]</td><td align="right">{ANZ_N}</td><td align="right">{ANZ_P}</td><td align="right">{ANZ_S}</td></tr>
<tr><td>Counted cells</td><td align="right">{ANZ_N_A}</td><td align="right">{ANZ_P_A}</td><td align="right">{ANZ_S_A}</td></tr>
<tr><td>WHO a [%]</td><td align="right">{WHO_A_N}</td><td align="right">{WHO_A_P}</td><td align="right">{WHO_A_S}</td></tr>
<tr><td>WHO b [%]</td><td align="right">{WHO_B_N}</td><td align="right">{WHO_B_P}</td><td align="right">{WHO_B_S}</td></tr>
<tr><td>WHO c [%]</td><td align="right">{WHO_C_N}</td><td align="right">{WHO_C_P}</td><td align="right">{WHO_C_S}</td></tr>
<tr><td>WHO d [%]</td><td align="right">{WHO_D_N}</td><td align="right">{WHO_D_P}</td><td align="right">{WHO_D_S}</td></tr>
<tr><td>Motile a + b [%]</td><td align="right">{WHO_MOTIL_N}</td><td align="right">{WHO_MOTIL_P}</td><td align="right">{WHO_MOTIL_S}</td></tr>
<tr><td>Circling [%]</td><td align="right">{CIRC_N}</td><td align="right">{CIRC_P}</td><td align="right">{CIRC_S}</td></tr>
<tr><td>WHO a cells</td><td align="right">{WHO_A_N_A}</td><td align="right">{WHO_A_P_A}</td><td align="right">{WHO_A_S_A}</td></tr>
<tr><td>WHO b cells</td><td align="right">{WHO_B_N_A}</td><td align="right">{WHO_B_P_A}</td><td align="right">{WHO_B_S_A}</td></tr>
<tr><td>WHO c cells</td><td align="right">{WHO_C_N_A}</td><td align="right">{WHO_C_P_A}</td><td align="right">{WHO_C_S_A}</td></tr>
<tr><td>WHO d cells</td><td align="right">{WHO_D_N_A}</td><td align="right">{WHO_D_P_A}</td><td align="right">{WHO_D_S_A}</td></tr>
<tr><td>Motile a + b cells</td><td align="right">{WHO_MOTIL_N_A}</td><td align="right">{WHO_MOTIL_P_A}</td><td align="right">{WHO_MOTIL_S_A}</td></tr>
<tr><td>Circling cells</td><td align="right">{CIRC_N_A}</td><td align="right">{CIRC_P_A}</td><td align="right">{CIRC_S_A}</td></tr>
<tr><td>WHO a total [10^6]</td><td align="right">{WHO_A_N_G_A}</td><td align="right">{WHO_A_P_G_A}</td><td align="right">{WHO_A_S_G_A}</td></tr>
<tr><td>Progressive concentration [10^6/ml]</td><td align="right">{VCM_N}</td><td align="right">{VCM_P}</td><td align="right">{VCM_S}</td></tr>
<tr><td>VCL [&micro;m/s]</td><td align="right">{VCL_N}</td><td align="right">{VCL_P}</td><td align="right">{VCL_S}</td></tr>
<tr><td>VSL [&micro;m/s]</td><td align="right">{VSL_N}</td><td align="right">{VSL_P}</td><td align="right">{VSL_S}</td></tr>
<tr><td>VAP [&micro;m/s]</td><td align="right">{VAP_N}</td><td align="right">{VAP_P}</td><td align="right">{VAP_S}</td></tr>
<tr><td>WOB</td><td align="right">{WOB_N}</td><td align="right">{WOB_P}</td><td align="right">{WOB_S}</td></tr>
<tr><td>ALH [&micro;m]</td><td align="right">{ALH_N}</td><td align="right">{ALH_P}</td><td align="right">{ALH_S}</td></tr>
</table>
<h3>Morphology</h3>
<table border="1" cellspacing="0" cellpadding="2">
<tr><td>Normal forms [%]</td><td align="right">{NORMAL}</td></tr>
<tr><td>Abnormal forms [%]</td><td align="right">{ANOMALY}</td></tr>
<tr><td>Head defects [%]</td><td align="right">{HEAD}</td></tr>
<tr><td>Midpiece defects [%]</td><td align="right">{MIDPIECE}</td></tr>
<tr><td>Tail defects [%]</td><td align="right">{TAIL}</td></tr>
<tr><td>Leukocytes [%]</td><td align="right">{LEUKOCYTES}</td></tr>
<tr><td>Round cells [%]</td><td align="right">{ROUNDCELLS}</td></tr>
</table>
<p><img src="{MORPHOLOGY_IMAGE}" alt="" width="320"></p>
<h3>VAP histograms</h3>
<table border="0" cellspacing="0" cellpadding="2">
<tr><td>Native</td><td>Processed</td><td>Survival test</td></tr>
<tr><td><img src="{HIST_NATIVE}" width="200" height="124"></td><td><img src="{HIST_PROCESSED}" width="200" height="124"></td><td><img src="{HIST_4HOURS}" width="200" height="124"></td></tr>
</table>
<h3>Tracks of the current field</h3>
<p><img src="{TRACKS}" width="492" height="378"></p>
</body>
</html>
)html")
        .replace("\n", "\r\n");
}

// Can be called repeatedly: once the file is there, a call changes nothing and returns true. False
// means that the file could not be created or that not all bytes were accepted.
bool EnsureReportTemplate(const QString& dataFolder)
{
    const QString path = QDir(dataFolder).filePath(QStringLiteral("englisch.html"));
    // Only the name is checked, not the content, so an edited or older template counts as present.
    // A change to the built-in text therefore reaches only folders that have no such file yet.
    if (QFile::exists(path))
        return true;
    // Creates missing parent folders too and is harmless when the folder exists. Its result needs
    // no check, because without the folder the open below fails.
    QDir().mkpath(dataFolder);
    QFile file(path);
    // NewOnly implies writing and refuses a file that already exists. If another process creates
    // the template between the check above and this line, the open fails and that copy is not
    // overwritten. The Text flag is left out on purpose of the line ends: with it, Windows would
    // expand the LF of each CR LF once more.
    if (!file.open(QIODevice::NewOnly))
        return false;
    // Kept in a variable so that the length compared below is that of the same bytes that were
    // written.
    const QByteArray bytes = ShippedReportTemplate();
    // write returns the number of bytes taken, or -1 on an error, so both a short write and a
    // failed one give false. The file is closed when the QFile goes out of scope.
    return file.write(bytes) == bytes.size();
}

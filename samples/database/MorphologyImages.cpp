/*
 * Builds the paths of morphology images and deletes their rows, handing back the paths because the
 * files themselves are not touched here.
 */
#include "samples/database/MorphologyImages.h"

#include "samples/database/AdoConnection.h"
#include "samples/database/SampleApp.h"

#include <QSqlQuery>
#include <QVariantList>

QString MorphologySampleFolder(long patient, long spermiogram)
{
    return GetSampleApp().GetImageFolder() + QStringLiteral("%1_%2/").arg(patient).arg(spermiogram);
}

QString MorphologyImageName(long id)
{
    return QStringLiteral("Morphology%1.jpg").arg(id);
}

QStringList DeleteMorphologyRows(CAdoConnection& connection, long patient, long spermiogram)
{
    // Select and delete share this clause and its keys, so the paths returned belong to the rows
    // deleted.
    QString where = QStringLiteral(" FROM MORPHOLOGY WHERE PatientID = ?");
    QVariantList keys = {QVariant(qlonglong(patient))};
    if (spermiogram >= 0) {
        where += QStringLiteral(" AND SpermiogramNr = ?");
        keys << QVariant(qlonglong(spermiogram));
    }
    QStringList files;
    // Must run before the delete, which takes away the ids: patient 7, sample 2, row 15 gives
    // 7_2/Morphology15.jpg.
    QSqlQuery rows = connection.Query(QStringLiteral("SELECT MorphologyID, SpermiogramNr") + where, keys);
    while (rows.next())
        files << MorphologySampleFolder(patient, long(rows.value(1).toLongLong())) +
                     MorphologyImageName(long(rows.value(0).toLongLong()));
    connection.Execute(QStringLiteral("DELETE") + where, keys);
    return files;
}

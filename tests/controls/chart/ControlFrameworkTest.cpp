// The control framework as callers meet it: creation by class id, the
// dispatch table and Invoke, dispatch errors, message boxes, property
// exchange and colour translation.
#include "tests/controls/chart/ChartFixture.h"

#include "controls/framework/DispatchException.h"
#include "data/engine/DC.h"
#include "platform/msgbox/MessageBox.h"

#include <QMetaMethod>

namespace {

// Matches by name and parameter count; parameter types are not compared. The loop starts at 0 and
// so includes inherited methods.
bool HasMethod(const QMetaObject* meta, const QByteArray& name, int args)
{
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name() == name && meta->method(i).parameterCount() == args)
            return true;
    return false;
}

} // namespace

TEST(ControlRegistry, UnknownClassIdCreatesNothing)
{
    EXPECT_EQ(CreateControl(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), nullptr);
    // Class ids are matched without regard to case, so a lower-case spelling finds the same
    // control.
    EXPECT_TRUE(IsControlRegistered(CLSID_ZRChart.toLower()));
}

TEST_F(ChartFixture, DispatchTableNamesMembersOfTheMetaObject)
{
    const QMetaObject* meta = chart->metaObject();
    // Positive ids must run 1, 2, 3 and so on in table order. Stock members have negative ids and
    // are left out of the count, wherever they stand in the table.
    DISPID expected = 1;
    for (const DispatchEntry& e : chart->GetDispatchTable()) {
        if (e.id > 0)
            EXPECT_EQ(e.id, expected++) << e.name;
        switch (e.kind) {
        case MemberKind::Property:
            EXPECT_GE(meta->indexOfProperty(e.name), 0) << e.name;
            break;
        // An indexed property is backed by two methods, and the setter takes the new value after
        // the indices: LineStyle with one index needs GetLineStyle with 1 parameter and
        // SetLineStyle with 2.
        case MemberKind::IndexedProperty:
            EXPECT_TRUE(HasMethod(meta, QByteArray("Get") + e.name, int(e.args.size()))) << e.name;
            EXPECT_TRUE(HasMethod(meta, QByteArray("Set") + e.name, int(e.args.size()) + 1)) << e.name;
            break;
        case MemberKind::Method:
            EXPECT_TRUE(HasMethod(meta, e.name, int(e.args.size()))) << e.name;
            break;
        }
    }
    // The counter stands one past the last id, so 48 means ids 1 to 47 are all present.
    EXPECT_EQ(expected, 48);
    for (const EventEntry& e : chart->GetEventTable())
        EXPECT_TRUE(HasMethod(meta, e.name, int(e.args.size()))) << e.name;
}

TEST_F(ChartFixture, CallersIdsSitWhereTheControlPutsThem)
{
    // The table test accepts any order of names as long as the ids are consecutive. This list ties
    // names to their numbers, so swapping two of these entries fails here.
    const std::vector<std::pair<DISPID, const char*>> ids = {
        {2, "FilterType"}, {3, "FilterWidth"}, {4, "DataMethod"}, {7, "YTitle"}, {8, "ymin"}, {9, "ymax"},
        {10, "XType"}, {11, "xmin"}, {12, "xmax"}, {13, "XTitle"}, {14, "YType"}, {16, "TimeStamp"},
        {19, "PlotSegment"}, {22, "DrawMetaFile"}, {24, "GetDataItemCount"}, {25, "GetDataSize"},
        {26, "GetDataValue"}, {27, "OnShowPropertyPages"}, {28, "AddCurve"}, {29, "AddData"}, {30, "AutoScale"},
        {31, "RemoveData"}, {32, "AddDataFloat"}, {33, "SetDataSize"}, {34, "GetStep"}, {35, "GetMinX"},
        {37, "GetTitle"}, {38, "Load"}, {39, "Save"}, {40, "Reset"}, {42, "GetDataArray"}, {45, "LineStyle"},
        {-501, "BackColor"}, {-513, "ForeColor"}, {-512, "Font"}, {-552, "AboutBox"}};
    for (const auto& [id, name] : ids) {
        const DispatchEntry* e = chart->FindEntry(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_STREQ(e->name, name);
    }
}

TEST_F(ChartFixture, BadCurveIndexThroughInvokeIsInvalidArgument)
{
    // No curve has been added, so index 0 is already out of range, just as -1 is.
    const std::vector<std::pair<DISPID, std::vector<CVariant>>> calls = {
        {34, {CVariant(short(0))}},                          // GetStep
        {25, {CVariant(short(0)), CVariant::FromBool(false)}}, // GetDataSize
        {37, {CVariant(short(-1))}},                         // GetTitle
        {43, {CVariant(short(-1))}},                         // RemoveCurve
    };
    for (const auto& [id, args] : calls) {
        try {
            chart->Invoke(id, DISPATCH_METHOD, args);
            // Reached only if Invoke returned normally; without it a call that raises no error
            // would pass unnoticed.
            ADD_FAILURE() << "no error from " << id;
        } catch (const CDispatchException& e) {
            EXPECT_EQ(e.m_scError, E_INVALIDARG) << id;
        }
    }
    try {
        chart->Invoke(45, DISPATCH_PROPERTYGET, {CVariant(short(3))});
        ADD_FAILURE() << "no error from LineStyle";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.m_scError, E_INVALIDARG);
    }
    // An unknown id and a call that lacks its required argument must both raise the dispatch
    // exception rather than return an empty result.
    EXPECT_THROW(chart->Invoke(999, DISPATCH_METHOD), CDispatchException);
    EXPECT_THROW(chart->Invoke(34, DISPATCH_METHOD), CDispatchException);
}

TEST_F(ChartFixture, InvokeCarriesValuesBothWays)
{
    chart->Invoke(8, DISPATCH_PROPERTYPUT, {CVariant(0.1)});
    // The value passes through single precision on its way, so 0.1 comes back as double(0.1f),
    // about 0.1000000015, and not as the double 0.1.
    EXPECT_EQ(chart->Invoke(8, DISPATCH_PROPERTYGET).GetDouble(), double(0.1f));
    chart->Invoke(28, DISPATCH_METHOD, {CVariant(QStringLiteral("a")), CVariant(LONG(0x00FF00))});
    const CVariant taken = chart->Invoke(29, DISPATCH_METHOD, {FloatArray({1, 2, 3}), CVariant(short(0))});
    // AddData answers with the number of values it took, here the three of the array.
    EXPECT_EQ(taken.GetLong(), 3);
    EXPECT_EQ(chart->Invoke(24, DISPATCH_METHOD).GetShort(), 1);
    EXPECT_EQ(chart->Invoke(37, DISPATCH_METHOD, {CVariant(short(0))}).GetString(), QStringLiteral("a"));
    double lo = 0, hi = 0;
    // Results come back through the references: Invoke writes into lo and hi, which have to stay
    // alive for the whole call.
    const CVariant ok =
        chart->Invoke(30, DISPATCH_METHOD, {CVariant::ByRef(&lo, VT_R8), CVariant::ByRef(&hi, VT_R8)});
    EXPECT_EQ(ok.GetBool(), VARIANT_TRUE);
    EXPECT_EQ(lo, -4.0); // 1..3: d = 2, pad 4
    EXPECT_EQ(hi, 7.0);

    // LineStyle: bytes high to low, a negative long sign-extends into the line mode.
    chart->Invoke(45, DISPATCH_PROPERTYPUT, {CVariant(short(0)), CVariant(LONG(0x01020103))});
    // Reading back gives the same packed long, so all four bytes survive being taken apart and put
    // together again.
    EXPECT_EQ(chart->Invoke(45, DISPATCH_PROPERTYGET, {CVariant(short(0))}).GetLong(), 0x01020103);
    chart->SetLineStyle(0, int(0xFF020103u));
    // The top byte 0xFF counts as -1, which is 0xFFFF in a WORD; taken as unsigned it would be
    // 0x00FF.
    EXPECT_EQ(chart->Attrib().m_Items[0]->m_wStyle1, WORD(0xFFFF));

    // GetDataArray: a pointer-sized reference to the curves.
    const CVariant ref = chart->Invoke(42, DISPATCH_METHOD);
    EXPECT_EQ(ref.GetType(), VT_BYREF);
    // The address is that of the control's own curves, not of a copy, so a caller may use it only
    // while the control exists.
    EXPECT_EQ(ref.GetByRef(), &chart->Curves());
}

TEST_F(ChartFixture, MessageBoxOfAControlFromTheRegistryReachesTheRecorder)
{
    // Id 32 is AddDataFloat. With no curve to receive the value it reports through a message box,
    // unlike the calls with a bad index that raise a dispatch exception.
    chart->Invoke(32, DISPATCH_METHOD, {CVariant(1.5f), CVariant(short(0))});
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const MessageBoxRequest& r = MessageBoxRecorder::Instance().Requests().front();
    EXPECT_EQ(r.text, QStringLiteral("Error: No curve defined under current index!. Please call AddCurve first."));
    // The type word also holds the button bits, so the mask picks out the icon before comparing.
    EXPECT_EQ(r.type & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

TEST_F(ChartFixture, PropertyExchangeKeepsTheSevenPropertiesWithItsVersion)
{
    chart->SetFilterWidth(7);
    chart->Setxmax(42.0);
    const CPropExchange stored = chart->SaveProperties();
    EXPECT_EQ(stored.GetVersion(), ZRCHART_PROP_VERSION);
    for (const char* name : {"BackColor", "ForeColor", "FilterType", "FilterWidth", "DataMethod", "ChartStyle",
                             "YALog", "xmin", "xmax"})
        EXPECT_TRUE(stored.HasValue(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(stored.HasValue(QStringLiteral("Grid")));

    // A second control shows that the values travel through the exchange and are not left over
    // from the first one.
    std::unique_ptr<COleControl> other(CreateControl(CLSID_ZRChart));
    auto* second = qobject_cast<CZRChartCtrl*>(other.get());
    second->LoadProperties(stored);
    EXPECT_EQ(second->GetFilterWidth(), 7);
    EXPECT_EQ(second->Getxmax(), 42.0);
    // An exchange that holds no values puts the default width of 3 back; the 7 loaded just before
    // is not kept.
    second->LoadProperties(CPropExchange(true));
    EXPECT_EQ(second->GetFilterWidth(), 3);
}

TEST(OleColor, SystemColoursGoThroughTheDesktopPalette)
{
    // A high byte of 0 is a plain colour. With a high byte of 2 the lower three bytes are the
    // colour, and with 0x80 the low byte is an index into the system colours.
    EXPECT_EQ(TranslateColor(0x0000FF), COLORREF(0x0000FF));
    EXPECT_EQ(TranslateColor(0x020000FF), COLORREF(0x0000FF));
    EXPECT_EQ(TranslateColor(0x80000000u | COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
}

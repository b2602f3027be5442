// Every dialog of the program and its libraries at the desktop's default font
// (DejaVu Sans 10 pt) and at 125 % of it: the layout grows with the font, so
// every static text, group title and button shows its whole text. The list
// of dialogs beside this test is held against the dialog classes of the
// sources, so a new dialog cannot escape the check.
#include "tests/app/dialogs/DialogList.h"
#include "tests/common/TestSupport.h"

#include "platform/kit/DialogUnits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using dialogfit::AllDialogs;
using dialogfit::DialogEntry;

// The classes of the sources that are dialogs, pages, sheets or forms: those
// derived, at any depth, from one of the toolkit's or framework's roots.
std::set<QString> DialogClassesInSources()
{
    // Captures the class name and everything between the colon and the opening brace. "class A :
    // public B {" gives "A" and "public B ", while a forward declaration has no colon and does not
    // match.
    static const QRegularExpression declaration(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)"));
    // Maps each class name to its direct bases. The whole tree is read before any class is judged,
    // because a base may be declared in a file that the iterator reaches later.
    std::map<QString, QStringList> bases;
    const QDir root(QStringLiteral(TORVEX_SOURCE_DIR));
    QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // The paths are relative to the source root, so only top-level names count here. "build"
        // has no slash and therefore covers every name that begins with it, such as "build-debug".
        if (relative.startsWith(QLatin1String("tests/")) || relative.startsWith(QLatin1String("build")) ||
            relative.startsWith(QLatin1String("bench/")) || relative.startsWith(QLatin1String("fuzz/")) ||
            relative.startsWith(QLatin1Char('.')))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = declaration.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            // The reference adds to an existing entry, so classes of the same name in different
            // files pool their bases.
            QStringList& list = bases[match.captured(1)];
            for (QString base : match.captured(2).split(QLatin1Char(','))) {
                base.remove(QRegularExpression(QStringLiteral(R"(\b(public|protected|private|virtual)\b)")));
                base = base.trimmed();
                // Template arguments are cut off, so "Base<T>" is looked up as "Base". The split
                // at commas turns "Base<A, B>" into "Base<A" and "B>"; the first becomes "Base",
                // and the second matches no class name.
                if (base.contains(QLatin1Char('<')))
                    base = base.left(base.indexOf(QLatin1Char('<'))).trimmed();
                list << base;
            }
        }
    }
    const std::set<QString> roots{QStringLiteral("CDialog"),       QStringLiteral("QDialog"),
                                  QStringLiteral("CPropertyPage"), QStringLiteral("CPropertySheet"),
                                  QStringLiteral("CFormView"),     QStringLiteral("QWizard"),
                                  QStringLiteral("QWizardPage")};
    std::set<QString> dialogs;
    // Follows the bases upwards until a root is met. It is a std::function so that the lambda can
    // call itself. A name without an entry ends the branch, and the depth limit ends a cycle,
    // which pooled names could produce.
    std::function<bool(const QString&, int)> isDialog = [&](const QString& name, int depth) {
        if (roots.count(name))
            return true;
        const auto found = bases.find(name);
        if (found == bases.end() || depth > 20)
            return false;
        for (const QString& base : found->second)
            if (isDialog(base, depth + 1))
                return true;
        return false;
    };
    // A root that the sources themselves declare is left out, so only classes derived from it need
    // an entry in the list.
    for (const auto& [name, list] : bases)
        if (!roots.count(name) && isDialog(name, 0))
            dialogs.insert(name);
    return dialogs;
}

QString Plain(QString text)
{
    // The double ampersand is parked as a control character first, otherwise removing the mnemonic
    // marks would delete it too. "Save && &Close" becomes "Save & Close".
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// What does not fit in one open dialog: "<class of the control> "<text>"
// needs w x h, has w x h".
QStringList Misfits(QWidget* dialog)
{
    QStringList out;
    auto report = [&](QWidget* w, const QString& text, QSize need, QSize has) {
        out << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                   .arg(QLatin1String(w->metaObject()->className()), text)
                   .arg(need.width())
                   .arg(need.height())
                   .arg(has.width())
                   .arg(has.height());
    };
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // Visibility is asked relative to the dialog, so a control hidden on purpose is skipped. A
        // label showing a picture has no text to measure.
        if (!label->isVisibleTo(dialog) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // A positive indent takes room from the text. A negative one, the default of QLabel, is
        // counted as none.
        const QRect room = label->contentsRect().adjusted(label->indent() > 0 ? label->indent() : 0, 0, 0, 0);
        QSize need;
        // Rich text must be measured as a document, since its tags take no room on screen. For
        // AutoText the choice is made by the same Qt function that the label relies on.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            // A text document has a margin of its own by default, which would be added to the size
            // and report labels that do fit.
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            if (label->wordWrap())
                doc.setTextWidth(room.width());
            need = doc.size().toSize();
        } else {
            // The height of 100000 leaves the text free to grow downwards, so wrapped lines are
            // all counted and then compared with the real room.
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            need = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text()).size();
        }
        if (need.width() > room.width() || need.height() > room.height())
            report(label, label->text(), need, room.size());
    }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(dialog) || button->text().isEmpty())
            continue;
        // The style computes the room from this option. For check boxes and radio buttons the
        // contents rectangle leaves out the indicator, so the text is compared with what remains
        // beside it. Other kinds of button, such as tool buttons, are passed over below.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents;
        if (qobject_cast<QPushButton*>(button))
            contents = QStyle::SE_PushButtonContents;
        else if (qobject_cast<QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        else
            continue;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        // With this flag the mnemonic ampersand adds no width, just as it is not drawn as a
        // character.
        QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        // Icon and text share the contents of a push button, so the icon's width and a gap of 4
        // pixels are added to the need.
        if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
            need.rwidth() += button->iconSize().width() + 4;
        if (need.width() > room.width() || need.height() > room.height())
            report(button, Plain(button->text()), need, room.size());
    }
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(dialog) || group->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | (group->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        option.textAlignment = group->alignment();
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const QSize need = group->fontMetrics().size(Qt::TextShowMnemonic, group->title());
        // QRect::right() is the last column inside the rectangle: in a group 100 wide, 99 fits and
        // 100 does not. The text is also measured by itself, so a label rectangle that the style
        // has cut to the frame cannot hide a title that is too long.
        if (title.right() >= group->width() || need.width() > group->width() - 4)
            report(group, Plain(group->title()), need, QSize(group->width() - title.left(), title.height()));
    }
    return out;
}

// The dialogs whose pictures at the default font are kept in the test output.
const std::map<std::string, QString>& Screenshots()
{
    // The keys are std::string, so the class name of an entry is compared by its characters and
    // not by its address.
    static const std::map<std::string, QString> shots{
        {"CSelect", QStringLiteral("method-selection")},
        {"CTrackThresholds2", QStringLiteral("hyperactivation-thresholds")},
        {"CDBForm", QStringLiteral("patient-form")},
        {"CEditDlg", QStringLiteral("macro-editor")},
    };
    return shots;
}

TEST(DialogList, NamesEveryDialogClassOfTheSources)
{
    const std::set<QString> found = DialogClassesInSources();
    // An empty result points to a wrong source folder. Stopping here avoids one misleading failure
    // for every listed class.
    ASSERT_FALSE(found.empty()) << "no dialog classes found under " << TORVEX_SOURCE_DIR;
    std::set<QString> listed;
    for (const DialogEntry& entry : AllDialogs()) {
        listed.insert(QLatin1String(entry.className));
        EXPECT_TRUE(entry.open || entry.baseOnly) << entry.className << " has neither an opener nor a reason";
    }
    // The two loops compare in both directions: this one finds new classes without an entry, the
    // next finds entries whose class was renamed, removed or is no longer a dialog.
    for (const QString& name : found)
        EXPECT_TRUE(listed.count(name)) << name.toStdString() << " is a dialog class missing from DialogList.cpp";
    for (const QString& name : listed)
        EXPECT_TRUE(found.count(name)) << name.toStdString() << " is listed but is no dialog class of the sources";
}

// Runs the check once per font scale given as the parameter. The application font is global to the
// process, so it is set before any dialog is built and put back afterwards for the other tests.
class DialogFit : public testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        m_oldFont = QApplication::font();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10.0 * GetParam());
        QApplication::setFont(font);
    }
    void TearDown() override { QApplication::setFont(m_oldFont); }

    QFont m_oldFont;
};

TEST_P(DialogFit, EveryTextFitsItsControl)
{
    // QFontInfo tells which font is really used. If DejaVu Sans were not installed, a substitute
    // would be measured and the results would mean nothing.
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    // Each scale gets its own context, so shared objects are created under the font being tested.
    // It is declared outside the loop and outlives every dialog built on it.
    std::shared_ptr<dialogfit::DialogContext> context = dialogfit::MakeDialogContext();
    for (const DialogEntry& entry : AllDialogs()) {
        if (!entry.open)
            continue;
        SCOPED_TRACE(entry.className);
        std::unique_ptr<QWidget> dialog = entry.open(*context);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        // Showing only starts the layout. The pending events must be handled before the sizes of
        // the controls can be measured.
        QApplication::processEvents();
        const QStringList misfits = Misfits(dialog.get());
        if (GetParam() == 1.0 && Screenshots().count(entry.className)) {
            const QString file = testsupport::OutputFolder() + QStringLiteral("/dialog-%1.png").arg(Screenshots().at(entry.className));
            EXPECT_TRUE(dialog->grab().save(file)) << file.toStdString();
        }
        // A misfit is reported without ending the test, so one run lists the faults of all
        // dialogs. Only an opener that returns null stops the loop.
        EXPECT_TRUE(misfits.isEmpty()) << entry.className << " at " << GetParam() * 100 << " %:\n  "
                                       << misfits.join(QStringLiteral("\n  ")).toStdString();
        dialog->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopFont, DialogFit, testing::Values(1.0, 1.25),
                         [](const testing::TestParamInfo<double>& info) {
                             // Test names must be unique and may not contain a dot, so the scale
                             // is not printed directly. A third scale needs its own name here, as
                             // every value other than 1.0 becomes "Scaled125".
                             return info.param == 1.0 ? std::string("Default") : std::string("Scaled125");
                         });

// Dialog units follow the font the dialogs show.
TEST(DialogUnitsOfTheFont, GrowWithTheApplicationFont)
{
    const QFont old = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.0);
    QApplication::setFont(font);
    const QSize base = kit::DialogBaseUnits();
    const QFontMetrics metrics(font);
    // The base width is the average width of the 52 letters in whole pixels, hence the tolerance
    // of half a pixel.
    EXPECT_NEAR(base.width(), metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0, 0.5);
    // Eight units down hold one line of text, with no pixel to spare.
    const int line = metrics.boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("Xg")).height();
    EXPECT_EQ(kit::DluRect(0, 0, 40, 8).height(), line);
    // Four horizontal units make one base width and eight vertical units one base height, so this
    // rectangle lies one base unit in from each side and is one base unit large.
    EXPECT_EQ(kit::DluRect(4, 8, 4, 8), QRect(base.width(), base.height(), base.width(), base.height()));
    font.setPointSizeF(12.5);
    QApplication::setFont(font);
    EXPECT_GT(kit::DialogBaseUnits().width(), base.width());
    EXPECT_GT(kit::DialogBaseUnits().height(), base.height());
    // 100 horizontal units are 25 base widths, so under the larger font the result must exceed 25
    // of the old ones.
    EXPECT_GT(kit::DluSize(100, 100).width(), base.width() * 25);
    // Only EXPECT checks stand above, so a failed one still reaches this line and the font is
    // restored.
    QApplication::setFont(old);
}

} // namespace

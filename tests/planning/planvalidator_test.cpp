#include "planning/planvalidator.h"
#include "planningfixture.h"

#include <QJsonDocument>

using namespace tavrin;
using tavrin::testing::sampleRequest;

namespace {

WorkspacePlan::Window existing(int index, QString app = QStringLiteral("App"))
{
    WorkspacePlan::Window w;
    w.app = std::move(app);
    w.existingWindow = index;
    w.purpose = QStringLiteral("p");
    return w;
}

WorkspacePlan::Window opening(QString url, QString app = QStringLiteral("Safari"))
{
    WorkspacePlan::Window w;
    w.app = std::move(app);
    w.openURL = std::move(url);
    w.purpose = QStringLiteral("p");
    return w;
}

WorkspacePlan planWith(QList<WorkspacePlan::Window> windows)
{
    WorkspacePlan p;
    p.workspaceName = QStringLiteral("Review");
    p.layout = LayoutKind::thirds;
    p.why = QStringLiteral("Because.");
    p.windows = std::move(windows);
    return p;
}

QList<std::optional<int>> indexes(const WorkspacePlan& p)
{
    QList<std::optional<int>> list;
    for (const auto& w : p.windows)
        list.append(w.existingWindow);
    return list;
}

} // namespace

TEST(PlanValidator, KeepsASoundPlanAsItIs)
{
    WorkspacePlan p = planWith({existing(0, "Safari"), existing(1, "Code"), opening("https://example.com/docs")});
    p.windows[0].frontTab = QStringLiteral("CI run");
    p.windows[2].tabs = QStringList{QStringLiteral("http://example.com/a")};
    p.clear = QList<WorkspacePlan::Clear>{{3, ClearAction::hide}};
    EXPECT_EQ(PlanValidator::sanitize(p, sampleRequest()), p);
}

TEST(PlanValidator, DropsWindowsWithABadIndexOrNothingToShow)
{
    WorkspacePlan::Window nameless;
    nameless.app = QStringLiteral("  ");
    nameless.purpose = QStringLiteral("p");
    const WorkspacePlan p =
        PlanValidator::sanitize(planWith({existing(1), existing(4), existing(-1), existing(1), nameless,
                                          existing(0, QString()), opening("https://example.com", "Safari")}),
                                sampleRequest());
    // Index 4 is out of range, -1 negative, the second 1 repeated; a window
    // with neither index nor app goes; an index without an app stays.
    EXPECT_EQ(indexes(p), (QList<std::optional<int>>{1, 0, std::nullopt}));
}

TEST(PlanValidator, KeepsOnlyWebAddresses)
{
    WorkspacePlan p =
        planWith({opening("file:///etc/passwd", "Finder"), opening("javascript:alert(1)"), opening("slack://open"),
                  opening("https://"), opening("HTTPS://Example.com/ok"), opening(" http://example.com/plain ")});
    p.windows[1].tabs = QStringList{QStringLiteral("javascript:alert(2)"), QStringLiteral("file:///etc/hosts"),
                                    QStringLiteral("https://example.com/tab"), QStringLiteral("data:text/html,x")};
    p.windows[2].tabs = QStringList{QStringLiteral("file:///etc/hosts")};
    const WorkspacePlan clean = PlanValidator::sanitize(p, sampleRequest());

    ASSERT_EQ(clean.windows.size(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(clean.windows[i].openURL) << i;
    EXPECT_EQ(clean.windows[4].openURL, QStringLiteral("HTTPS://Example.com/ok"));
    EXPECT_EQ(clean.windows[5].openURL, QStringLiteral("http://example.com/plain"));
    EXPECT_FALSE(PlanValidator::isWebAddress(QStringLiteral("ftp://example.com/x")));
    EXPECT_FALSE(PlanValidator::isWebAddress(QStringLiteral("example.com")));
    EXPECT_FALSE(PlanValidator::isWebAddress(QStringLiteral("https://exa mple.com")));
    EXPECT_EQ(clean.windows[1].tabs, QStringList{QStringLiteral("https://example.com/tab")});
    EXPECT_FALSE(clean.windows[2].tabs);
    // Nothing the cleaned plan would open has another scheme.
    for (const auto& w : clean.windows) {
        EXPECT_TRUE(!w.openURL || PlanValidator::isWebAddress(*w.openURL));
        for (const QString& tab : w.tabs.value_or(QStringList()))
            EXPECT_TRUE(PlanValidator::isWebAddress(tab));
    }
}

TEST(PlanValidator, KeepsAtMostFortyTabs)
{
    WorkspacePlan p = planWith({opening("https://example.com")});
    QStringList tabs{QStringLiteral("file:///x")};
    for (int i = 0; i < 50; ++i)
        tabs.append(QStringLiteral("https://example.com/%1").arg(i));
    p.windows[0].tabs = tabs;
    const auto kept = PlanValidator::sanitize(p, sampleRequest()).windows[0].tabs;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 40);
    EXPECT_EQ(kept->first(), QStringLiteral("https://example.com/0"));
}

TEST(PlanValidator, ResolvesAFrontTabAmongThatWindowsOtherTabs)
{
    WorkspacePlan p = planWith({existing(0, "Safari"), existing(1, "Code"), opening("https://example.com")});
    p.windows[0].frontTab = QStringLiteral("Design doc");
    p.windows[1].frontTab = QStringLiteral("CI run"); // not a tab of the editor
    p.windows[2].frontTab = QStringLiteral("CI run"); // a new window has no other tabs
    const auto request = sampleRequest();
    const WorkspacePlan clean = PlanValidator::sanitize(p, request);
    EXPECT_EQ(clean.windows[0].frontTab, QStringLiteral("Design doc"));
    EXPECT_FALSE(clean.windows[1].frontTab);
    EXPECT_FALSE(clean.windows[2].frontTab);

    // A planner's spelling stands for the tab it designates, or for none.
    const auto resolved = [&](const QString& wanted) {
        WorkspacePlan q = planWith({existing(0, "Safari")});
        q.windows[0].frontTab = wanted;
        return PlanValidator::sanitize(q, request).windows[0].frontTab;
    };
    EXPECT_EQ(resolved("ci run"), QStringLiteral("CI run"));
    EXPECT_EQ(resolved("(2) Design  doc"), QStringLiteral("Design doc"));
    EXPECT_EQ(resolved("Design"), QStringLiteral("Design doc"));
    EXPECT_FALSE(resolved("Budget"));
}

TEST(PlanValidator, KeepsTheFirstSixGoodWindows)
{
    QList<WorkspacePlan::Window> windows{existing(9)}; // dropped: does not count towards six
    for (int i = 0; i < 40; ++i)
        windows.append(opening(QStringLiteral("https://example.com/%1").arg(i)));
    const WorkspacePlan clean = PlanValidator::sanitize(planWith(windows), sampleRequest());
    ASSERT_EQ(clean.windows.size(), 6);
    EXPECT_EQ(clean.windows[0].openURL, QStringLiteral("https://example.com/0"));
    EXPECT_EQ(clean.windows[5].openURL, QStringLiteral("https://example.com/5"));
}

TEST(PlanValidator, DropsClearsOutOfRangeRepeatedOrOnAUsedWindow)
{
    WorkspacePlan p = planWith({existing(0, "Safari")});
    p.clear = QList<WorkspacePlan::Clear>{{0, ClearAction::quit},  {2, ClearAction::hide}, {4, ClearAction::hide},
                                          {-1, ClearAction::hide}, {2, ClearAction::quit}, {3, ClearAction::quit}};
    const WorkspacePlan clean = PlanValidator::sanitize(p, sampleRequest());
    EXPECT_EQ(clean.clear, (QList<WorkspacePlan::Clear>{{2, ClearAction::hide}, {3, ClearAction::quit}}));

    p.clear = QList<WorkspacePlan::Clear>{{0, ClearAction::hide}, {7, ClearAction::hide}};
    EXPECT_FALSE(PlanValidator::sanitize(p, sampleRequest()).clear);
}

TEST(PlanValidator, TidiesTheWorkspaceName)
{
    auto named = [](const QString& name) {
        WorkspacePlan p = planWith({});
        p.workspaceName = name;
        return PlanValidator::sanitize(p, sampleRequest()).workspaceName;
    };
    EXPECT_EQ(named(QStringLiteral("  Deep work \n")), QStringLiteral("Deep work"));
    EXPECT_EQ(named(QStringLiteral(" \t ")), QStringLiteral("Workspace"));
    EXPECT_EQ(named(QString(60, QChar('a'))), QString(40, QChar('a')));
    // Characters as a person counts them: a flag is one, not four code units.
    const QString flag = QStringLiteral("\U0001F1EC\U0001F1E7");
    QString flags;
    for (int i = 0; i < 45; ++i)
        flags += flag;
    EXPECT_EQ(named(flags), flags.left(40 * flag.size()));
    // A cut that ends on a space leaves no trailing space.
    EXPECT_EQ(named(QString(39, QChar('b')) + QStringLiteral(" tail")), QString(39, QChar('b')));
}

TEST(PlanValidator, CutsEveryShownTextByCharactersAndByLength)
{
    // One letter under 100,000 combining marks is one character, but not a
    // short text: it is cut to eight UTF-16 units a character.
    const QString stacked = QStringLiteral("a") + QString(100000, QChar(0x0301));
    const QString marked = QStringLiteral("e") + QString(10, QChar(0x0302)); // 11 units, one character
    WorkspacePlan p = planWith({opening("https://example.com", stacked), existing(1, "Code")});
    p.workspaceName = stacked;
    p.why = stacked;
    p.windows[0].purpose = stacked;
    p.windows[1].app = QString(300, QChar(u'c'));
    p.windows[1].purpose = QString(30, QChar(u'x')) + marked.repeated(50);
    const WorkspacePlan clean = PlanValidator::sanitize(p, sampleRequest());
    EXPECT_EQ(clean.workspaceName.size(), 40 * 8);
    EXPECT_EQ(clean.why.size(), 500 * 8);
    EXPECT_EQ(clean.windows[0].app.size(), 100 * 8);
    EXPECT_EQ(clean.windows[0].purpose.size(), 200 * 8);
    EXPECT_EQ(clean.windows[1].app, QString(100, QChar(u'c')));
    EXPECT_EQ(clean.windows[1].purpose, p.windows[1].purpose); // 80 characters in 580 units
    // 200 characters in 1,700 units: whole characters up to 1,600 units.
    p.windows[1].purpose = QString(50, QChar(u'x')) + marked.repeated(150) + QStringLiteral("tail");
    EXPECT_EQ(PlanValidator::sanitize(p, sampleRequest()).windows[1].purpose,
              QString(50, QChar(u'x')) + marked.repeated(140));
}

TEST(PlanValidator, ShownTextsLoseControlAndDirectionCharacters)
{
    auto c = [](char16_t u) { return QString(QChar(u)); };
    WorkspacePlan p = planWith({opening("https://example.com", "Saf" + c(0) + "ari" + c(7))});
    p.workspaceName = "Deep" + c(0x202E) + "krow" + c(0x202C);
    p.why = "Line one\r\nline two\tend" + c(0x1b) + "[31m";
    p.windows[0].purpose = c(0x2067) + "Mail" + c(0x2069) + " " + c(0x85);
    const WorkspacePlan clean = PlanValidator::sanitize(p, sampleRequest());
    EXPECT_EQ(clean.workspaceName, "Deepkrow");
    EXPECT_EQ(clean.why, "Line one  line two end[31m");
    EXPECT_EQ(clean.windows[0].app, "Safari");
    EXPECT_EQ(clean.windows[0].purpose, "Mail");
    // An app name of nothing but such characters is no app.
    p.windows[0].app = c(1) + c(0x202E);
    p.windows[0].openURL.reset();
    EXPECT_TRUE(PlanValidator::sanitize(p, sampleRequest()).windows.isEmpty());
}

TEST(PlanValidator, AddressesLoseTheirUserAndPassword)
{
    WorkspacePlan p = planWith({opening("https://user:secret@example.com/a?b=1#c"), opening("http://me@example.com"),
                                opening("https://example.com/plain@at")});
    p.windows[0].tabs =
        QStringList{QStringLiteral(" https://:pw@example.com/t "), QStringLiteral("https://example.com/u")};
    const WorkspacePlan clean = PlanValidator::sanitize(p, sampleRequest());
    EXPECT_EQ(clean.windows[0].openURL, QStringLiteral("https://example.com/a?b=1#c"));
    EXPECT_EQ(clean.windows[1].openURL, QStringLiteral("http://example.com"));
    EXPECT_EQ(clean.windows[2].openURL, QStringLiteral("https://example.com/plain@at"));
    EXPECT_EQ(clean.windows[0].tabs,
              (QStringList{QStringLiteral("https://example.com/t"), QStringLiteral("https://example.com/u")}));
}

TEST(PlanValidator, AnswersThatDoNotDecodeAreRefused)
{
    const auto request = sampleRequest();
    EXPECT_FALSE(PlanValidator::validate("not json", request));
    EXPECT_FALSE(PlanValidator::validate(R"({"workspaceName":"A","layout":"grid","why":"","windows":[]})", request));
    EXPECT_FALSE(PlanValidator::validate(R"({"workspaceName":"A","layout":"halves","windows":[]})", request));
    const auto plan = PlanValidator::validate(
        R"json({"workspaceName":"","layout":"halves","why":"w","windows":[
            {"app":"Finder","openURL":"file:///etc/passwd","purpose":"x"},
            {"app":"Safari","openURL":"javascript:alert(1)","purpose":"y","tabs":["javascript:x"]}]})json",
        request);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->workspaceName, QStringLiteral("Workspace"));
    for (const auto& w : plan->windows) {
        EXPECT_FALSE(w.openURL);
        EXPECT_FALSE(w.tabs);
    }
}

#include "settingsfixture.h"
#include "support/artifacts.h"

#include "design/keymsg.h"
#include "design/tbutton.h"
#include "design/tfield.h"
#include "settings/aipane.h"
#include "settings/claudekeycard.h"
#include "settings/messageline.h"
#include "settings/requestlogcard.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace tavrin {
namespace {

const QString kKey = QStringLiteral("sk-ant-api03-secret-key-for-the-test");

class AIKeyTest : public SettingsTest {
protected:
    AIKeyTest() { card = open<AIPane>(SettingsPane::ai)->keyCard(); }

    std::optional<QByteArray> storedKey() const
    {
        return env.keychain.item(KeychainStore::kService, KeychainStore::kClaudeKeyAccount);
    }
    // Every value of the defaults, as text.
    QString allDefaults() const
    {
        QString all;
        for (const QString& key : env.defaults.keys())
            all += key + QLatin1Char('=') + env.defaults.value(key)->toString() + QLatin1Char('\n');
        return all;
    }
    void type(const QString& text) { QTest::keyClicks(card->field(), text); }

    ClaudeKeyCard* card = nullptr;
};

TEST_F(AIKeyTest, ASavedKeyGoesToTheKeyringAndNowhereElse)
{
    ASSERT_TRUE(card);
    EXPECT_EQ(card->field()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(card->field()->mono());
    type(kKey);
    card->saveButton()->click();
    settle();
    EXPECT_EQ(storedKey(), kKey.toUtf8());
    EXPECT_TRUE(card->field()->text().isEmpty());
    EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::ok);
    EXPECT_FALSE(allDefaults().contains(QStringLiteral("secret-key")));
    EXPECT_TRUE(log.entries().isEmpty());
    for (const QLabel* label : window().view()->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("secret-key"))) << label->text().toStdString();

    // Saving again updates the item; clearing deletes it.
    type(QStringLiteral("sk-ant-other"));
    card->saveButton()->click();
    settle();
    EXPECT_EQ(storedKey(), QByteArray("sk-ant-other"));
    card->clearButton()->click();
    settle();
    EXPECT_FALSE(storedKey());
    EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::ok);
}

TEST_F(AIKeyTest, AKeyringThatRefusesSaysWhy)
{
    const struct {
        KeychainStatus status;
        QString message;
        QString said;
    } cases[] = {
        {KeychainStatus::locked, {}, "Your keyring didn't take the key. Check that it's unlocked, then try again."},
        {KeychainStatus::noService, {}, KeychainStore::noKeyringMessage()},
        {KeychainStatus::failed, "Timed out", "Your keyring didn't take the key: Timed out"},
    };
    for (const auto& c : cases) {
        env.keychain.setFailure(c.message, c.status);
        card->field()->setText(kKey);
        card->saveButton()->click();
        settle();
        EXPECT_EQ(card->result()->text(), c.said);
        EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::err);
        EXPECT_EQ(card->field()->text(), kKey); // nothing lost
    }
    env.keychain.clearFailure();

    // An empty field saves nothing.
    card->field()->clear();
    card->saveButton()->click();
    settle();
    EXPECT_FALSE(storedKey());
    EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::err);
}

// While the keyring's prompt is up the card says it waits for the keyring;
// a cancelled prompt to make a keyring is said as such, and each state
// names one remedy.
TEST_F(AIKeyTest, TheCardWaitsForTheKeyringAndSaysItsPromptWasCancelled)
{
    env.keychain.hold();
    env.keychain.setFailure({}, KeychainStatus::noCollection, true);
    card->field()->setText(kKey);
    card->saveButton()->click();
    settle();
    EXPECT_TRUE(card->result()->isHidden()); // an answer over the bus says nothing yet
    env.clock.advance(ClaudeKeyCard::kWaitingDelay);
    settle();
    EXPECT_EQ(card->result()->text(), KeychainStore::waitingMessage());
    EXPECT_FALSE(card->result()->isHidden());
    window().view()->grab().save(
        QDir(Artifacts::folder(QStringLiteral("settings"))).filePath(QStringLiteral("ai-waiting-for-keyring.png")));
    env.keychain.release();
    settle();
    const QString cancelled = card->result()->text();
    EXPECT_EQ(cancelled, "You cancelled making a keyring, so the key wasn't saved. Save again to make one.");
    EXPECT_EQ(card->field()->text(), kKey);          // nothing lost
    env.clock.advance(ClaudeKeyCard::kWaitingDelay); // the wait said nothing more
    EXPECT_EQ(card->result()->text(), cancelled);

    // No keyring could be made: one remedy, the keyrings program, installed
    // first where it is missing.
    env.keychain.setFailure({}, KeychainStatus::noCollection);
    card->saveButton()->click();
    settle();
    EXPECT_EQ(card->result()->text(), "There is no keyring to keep the key in, and none could be made. Install "
                                      "Passwords and Keys (seahorse), make one there, then save again.");
    SimInstalledApp keyrings;
    keyrings.name = KeychainStore::kKeyringsProgram;
    keyrings.location = QStringLiteral("/usr/share/applications/org.gnome.seahorse.Application.desktop");
    env.desktop.addInstalledApp(keyrings);
    card->saveButton()->click();
    settle();
    EXPECT_EQ(card->result()->text(),
              "There is no keyring to keep the key in: make one in Passwords and Keys, then save again.");
    env.keychain.setFailure({}, KeychainStatus::noCollection, true);
    card->saveButton()->click();
    settle();
    EXPECT_EQ(card->result()->text(), cancelled); // the same remedy, whatever is installed
}

// A key in a locked keyring is said in the pane, not taken for "no key",
// and not read (which would raise the keyring's unlock prompt); once it is
// unlocked, opening the pane again shows the key.
TEST_F(AIKeyTest, ALockedKeyringIsSaidUntilItIsUnlocked)
{
    env.keychain.setItem(KeychainStore::kService, KeychainStore::kClaudeKeyAccount, kKey.toUtf8());
    env.keychain.setFailure({}, KeychainStatus::locked);
    window().view()->hide(); // opened again: the pane is made afresh
    card = open<AIPane>(SettingsPane::ai)->keyCard();
    settle();
    EXPECT_EQ(card->keyState()->text(), "A key is saved in your keyring, which is locked. It asks to be unlocked "
                                        "when you plan with the key.");
    EXPECT_EQ(card->keyState()->tone(), KeyMsg::Tone::plain);

    env.keychain.clearFailure();
    window().view()->hide();
    card = open<AIPane>(SettingsPane::ai)->keyCard();
    settle();
    EXPECT_TRUE(card->keyState()->text().startsWith("A key is saved in your keyring."));
    EXPECT_EQ(card->keyState()->tone(), KeyMsg::Tone::plain);
}

TEST_F(AIKeyTest, TheTestAsksAnthropicWithTheTypedOrTheStoredKey)
{
    card->testButton()->click();
    settle();
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::err);

    type(kKey);
    card->testButton()->click();
    settle();
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_EQ(http.requests[0].url.path(), "/v1/models");
    EXPECT_TRUE(http.requests[0].headers.contains(HttpRequest::Header("x-api-key", kKey.toUtf8())));
    EXPECT_EQ(card->result()->text(), "Anthropic accepted the key.");
    EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::ok);
    EXPECT_FALSE(storedKey()); // a test stores nothing

    env.keychain.setItem(KeychainStore::kService, KeychainStore::kClaudeKeyAccount, "sk-ant-stored");
    card->field()->clear();
    http.answer.status = 401;
    card->testButton()->click();
    settle();
    ASSERT_EQ(http.requests.size(), 2);
    EXPECT_TRUE(http.requests[1].headers.contains(HttpRequest::Header("x-api-key", "sk-ant-stored")));
    EXPECT_EQ(card->result()->tone(), KeyMsg::Tone::err);
    EXPECT_EQ(card->result()->text(), PlannerError::claudeRejectedMessage());
}

TEST_F(AIKeyTest, TheRequestLogShowsWhatWasSentNewestFirst)
{
    auto* logCard = window().view()->pane()->findChild<RequestLogCard*>();
    ASSERT_TRUE(logCard);
    for (int i = 1; i <= 22; ++i)
        log.record(QStringLiteral("Tavrin AI"), QStringLiteral("task %1").arg(i), QStringLiteral("tavrin.app/v1/plan"),
                   QStringLiteral("sent %1").arg(i), 100 + i);
    settle();
    QStringList sent;
    for (const QLabel* label : logCard->findChildren<QLabel*>("sentText"))
        sent << label->text();
    ASSERT_EQ(sent.size(), RequestLog::kCapacity);
    EXPECT_EQ(sent.front(), "sent 22");
    EXPECT_EQ(sent.back(), "sent 3");
    EXPECT_EQ(RequestLogCard::headline(QDateTime(QDate(2026, 3, 2), QTime(18, 2)), "Claude · your key",
                                       "api.anthropic.com/v1/messages", 1843)
                  .section(QStringLiteral(" · "), 1),
              "Claude · your key · api.anthropic.com/v1/messages · 1.8 KB");
}

} // namespace
} // namespace tavrin

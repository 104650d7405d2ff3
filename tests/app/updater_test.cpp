#include "app/updates/appcast.h"
#include "app/updates/updater.h"
#include "support/simfixture.h"

#include "platform/linux/qthttpclient.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace tavrin {
namespace {

QByteArray feed(const QList<std::pair<QString, QString>>& versions)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="urn:example:updates">
<channel><title>Tavrin</title>)";
    for (const auto& [version, shown] : versions)
        xml += QStringLiteral(R"(<item><title>Version %2</title>
<link>https://tavrin.app/releases/%2</link>
<enclosure url="https://tavrin.app/Tavrin-%2.tar.gz" sparkle:version="%1" sparkle:shortVersionString="%2"
 length="100" type="application/octet-stream"/></item>)")
                   .arg(version, shown)
                   .toUtf8();
    xml += "</channel></rss>";
    return xml;
}

// ---- Versions and the feed ----

TEST(Appcast, VersionsCompareByTheirParts)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.0", "1.0", 0},
        {"1.10", "1.9", 1},
        {"2", "10", -1},
        {"1.0", "1.0.1", -1},
        {"1.0b2", "1.0", -1},
        {"1.0b2", "1.0b10", -1},
        {"1.0rc1", "1.0b1", 1},
        {"1.0.1", "1.0b1", 1},
        {"0.1.0", "0.1.0", 0},
        {"007", "7", 0},
        {"99999999999999999999", "99999999999999999998", 1},
        {"1.2.3", "1.2.3 ", 0},
    };
    for (const Case& c : cases) {
        const int got = Appcast::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
        const int back = Appcast::compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(Appcast, ReadsItemsAndPicksTheNewest)
{
    const auto items = Appcast::parse(feed({{"9", "1.2"}, {"12", "1.3"}, {"11", "1.2.5"}}));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3);
    EXPECT_EQ(items->at(0).title, "Version 1.2");
    EXPECT_EQ(items->at(0).downloadURL, QUrl("https://tavrin.app/Tavrin-1.2.tar.gz"));
    EXPECT_EQ(items->at(0).infoURL, QUrl("https://tavrin.app/releases/1.2"));
    const auto newest = Appcast::newest(*items);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, "12");
    EXPECT_EQ(newest->displayVersion, "1.3");
}

TEST(Appcast, VersionElementsAndUnsafeAddresses)
{
    const QByteArray xml = R"(<rss xmlns:s="urn:x"><channel>
<item><title>A</title><s:version>2.0</s:version><enclosure url="file:///etc/passwd"/></item>
<item><title>No version</title><enclosure url="https://x/y"/></item>
</channel></rss>)";
    const auto items = Appcast::parse(xml);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->at(0).version, "2.0");
    EXPECT_EQ(items->at(0).displayVersion, "2.0");
    EXPECT_TRUE(items->at(0).downloadURL.isEmpty()); // only web addresses are kept
}

TEST(Appcast, NotAFeed)
{
    QString why;
    EXPECT_FALSE(Appcast::parse("<rss><channel><item>", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(Appcast::parse("<html><body>hello</body></html>", &why));
    EXPECT_FALSE(Appcast::parse("", &why));
    EXPECT_TRUE(Appcast::parse("<rss><channel/></rss>")->isEmpty());
    EXPECT_FALSE(Appcast::newest({}));
}

// ---- The test feed ----

TEST(UpdaterFeed, OnlyALoopbackAddressWithAPortIsATestFeed)
{
    EXPECT_TRUE(Updater::isLoopbackFeed("http://127.0.0.1:8123/appcast.xml"));
    EXPECT_TRUE(Updater::isLoopbackFeed("http://127.0.0.1:80"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://127.0.0.1:@evil.example/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://127.0.0.1:8080@evil.example/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://127.0.0.1:/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://127.0.0.1/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("https://127.0.0.1:8443/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://127.0.0.10:80/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://localhost:80/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://evil.example:80/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed("http://127.0.0.1:99999/x"));
    EXPECT_FALSE(Updater::isLoopbackFeed(""));
}

class UpdaterTest : public SimTest {
protected:
    UpdaterTest()
    {
        previousVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
    }
    ~UpdaterTest() override { QCoreApplication::setApplicationVersion(previousVersion); }

    // Answers with `answer`, counting the reads and the addresses asked.
    void serve(Updater& updater)
    {
        updater.controller()->setFetch([this](QUrl url, CancelToken) -> QCoro::Task<UpdateController::FeedAnswer> {
            asked << url;
            // A copy: GCC 12 moves a member named in co_return.
            co_return UpdateController::FeedAnswer(answer);
        });
    }

    QString previousVersion;
    UpdateController::FeedAnswer answer{true, feed({{"1.3", "1.3"}}), {}};
    QList<QUrl> asked;
};

TEST_F(UpdaterTest, TheFeedOverrideIsReadFromTheSettings)
{
    Updater updater{Platform::current()};
    EXPECT_EQ(updater.controller()->feedURL(), QUrl(UpdateController::kDeclaredFeed));
    env.defaults.setValue(Updater::kTestFeedKey, QStringLiteral("http://127.0.0.1:8123/feed.xml"));
    EXPECT_EQ(updater.feedURLString(), QStringLiteral("http://127.0.0.1:8123/feed.xml"));
    EXPECT_EQ(updater.controller()->feedURL(), QUrl("http://127.0.0.1:8123/feed.xml"));
    env.defaults.setValue(Updater::kTestFeedKey, QStringLiteral("http://127.0.0.1:@evil.example/x"));
    EXPECT_FALSE(updater.feedURLString());
    EXPECT_EQ(updater.controller()->feedURL(), QUrl(UpdateController::kDeclaredFeed));
    EXPECT_TRUE(Updater::supportsGentleScheduledUpdateReminders());
}

TEST_F(UpdaterTest, TheVersionText)
{
    EXPECT_EQ(Updater::versionString(), "Tavrin 1.2");
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(Updater::versionString(), "Tavrin ?");
}

TEST_F(UpdaterTest, StartsOnceAndPublishesCanCheckFromTheMainLoop)
{
    Updater updater{Platform::current()};
    QSignalSpy canCheck(&updater, &Updater::canCheckChanged);
    env.clock.runDue();
    EXPECT_FALSE(updater.canCheck());
    updater.start();
    EXPECT_FALSE(updater.canCheck()); // delivered from the main loop
    env.clock.runDue();
    EXPECT_TRUE(updater.canCheck());
    updater.start();
    env.clock.runDue();
    EXPECT_EQ(canCheck.count(), 1);
}

TEST_F(UpdaterTest, CheckingBeforeStartUpStartsTheUpdaterFirst)
{
    Updater updater{Platform::current()};
    serve(updater);
    QSignalSpy found(updater.controller(), &UpdateController::updateFound);
    updater.checkForUpdates();
    EXPECT_TRUE(updater.isStarted());
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found[0][0].value<AppcastItem>().displayVersion, "1.3");
    EXPECT_TRUE(found[0][1].toBool());  // the user asked
    EXPECT_FALSE(found[0][2].toBool()); // and is told at once
    updater.start();                    // the start-up's start does nothing more
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(UpdaterTest, AChecksOutcomeIsToldWhenTheUserAsked)
{
    Updater updater{Platform::current()};
    serve(updater);
    UpdateController* c = updater.controller();
    QSignalSpy none(c, &UpdateController::noUpdateFound);
    QSignalSpy failed(c, &UpdateController::checkFailed);

    answer.body = feed({{"1.2", "1.2"}, {"1.1", "1.1"}});
    updater.checkForUpdates();
    EXPECT_EQ(none.count(), 1);

    answer = {false, {}, QStringLiteral("The update server answered with status 404.")};
    updater.checkForUpdates();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), "The update server answered with status 404.");

    answer = {true, "<html/>", {}};
    updater.checkForUpdates();
    EXPECT_EQ(failed.count(), 2);
    EXPECT_TRUE(c->canCheckForUpdates());
}

TEST_F(UpdaterTest, NoCheckCanStartWhileOneRuns)
{
    Updater updater{Platform::current()};
    updater.start();
    env.clock.runDue();
    bool released = false;
    updater.controller()->setFetch([&](QUrl, CancelToken) -> QCoro::Task<UpdateController::FeedAnswer> {
        co_await env.clock.sleep(2);
        released = true;
        co_return answer;
    });
    updater.checkForUpdates();
    env.clock.runDue();
    EXPECT_FALSE(updater.canCheck());
    env.clock.advance(2);
    EXPECT_TRUE(released);
    EXPECT_TRUE(updater.canCheck());
}

TEST_F(UpdaterTest, AutomaticChecksRunAtMostOnceADay)
{
    Updater updater{Platform::current()};
    serve(updater);
    UpdateController* c = updater.controller();
    QSignalSpy found(c, &UpdateController::updateFound);
    QSignalSpy failed(c, &UpdateController::checkFailed);
    c->setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(c->nextCheckIn()); // not before the updater starts
    updater.start();
    env.clock.runDue();
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(found.count(), 1);
    EXPECT_FALSE(found[0][1].toBool()); // nobody asked
    EXPECT_TRUE(found[0][2].toBool());  // so it is shown gently
    EXPECT_TRUE(c->lastCheck());

    env.clock.advance(UpdateController::kCheckInterval - 1);
    EXPECT_EQ(asked.size(), 1);
    answer = {false, {}, QStringLiteral("offline")};
    env.clock.advance(1);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(failed.count(), 0); // a scheduled check fails quietly

    c->setAutomaticallyChecksForUpdates(false);
    env.clock.advance(3 * UpdateController::kCheckInterval);
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(UpdaterTest, TheNextAutomaticCheckCountsFromTheLastOne)
{
    env.defaults.setValue(UpdateController::kAutomaticChecksKey, true);
    env.defaults.setValue(UpdateController::kLastCheckKey, env.clock.nowDate().addSecs(-2 * 3600));
    Updater updater{Platform::current()};
    serve(updater);
    updater.start();
    ASSERT_TRUE(updater.controller()->nextCheckIn());
    EXPECT_DOUBLE_EQ(*updater.controller()->nextCheckIn(), 22 * 3600.0);
    env.clock.advance(22 * 3600 - 1);
    EXPECT_TRUE(asked.isEmpty());
    env.clock.advance(1);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(UpdaterTest, AScheduledFindIsDownloadedWhileAutomaticDownloadsAreOn)
{
    QTemporaryDir folder;
    Updater updater{Platform::current()};
    serve(updater);
    UpdateController* c = updater.controller();
    c->setDownloadsFolder(folder.path());
    QList<QUrl> downloaded;
    UpdateController::FeedAnswer file{true, QByteArrayLiteral("release bytes"), {}};
    c->setDownload([&](QUrl url, CancelToken) -> QCoro::Task<UpdateController::FeedAnswer> {
        downloaded << url;
        co_return UpdateController::FeedAnswer(file);
    });
    QSignalSpy found(c, &UpdateController::updateFound);
    QSignalSpy ready(c, &UpdateController::updateDownloaded);

    // A check the user asks for only tells; so does one while downloads are off.
    updater.checkForUpdates();
    c->setAutomaticallyChecksForUpdates(true);
    env.clock.advance(UpdateController::kCheckInterval);
    EXPECT_TRUE(downloaded.isEmpty());
    EXPECT_EQ(found.count(), 2);

    c->setAutomaticallyDownloadsUpdates(true);
    EXPECT_EQ(env.defaults.value(UpdateController::kAutomaticDownloadsKey), QVariant(true));
    env.clock.advance(UpdateController::kCheckInterval);
    ASSERT_EQ(downloaded, QList<QUrl>{QUrl("https://tavrin.app/Tavrin-1.3.tar.gz")});
    ASSERT_EQ(ready.count(), 1);
    const QString path = ready[0][1].toString();
    EXPECT_EQ(path, folder.filePath("Tavrin-1.3.tar.gz"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "release bytes");
    EXPECT_TRUE(ready[0][2].toBool()); // gently
    EXPECT_EQ(found.count(), 2);

    // The next one does not replace the first; a failed one tells as usual.
    env.clock.advance(UpdateController::kCheckInterval);
    ASSERT_EQ(ready.count(), 2);
    EXPECT_EQ(ready[1][1].toString(), folder.filePath("Tavrin-1.3-2.tar.gz"));
    file = {false, {}, QStringLiteral("offline")};
    env.clock.advance(UpdateController::kCheckInterval);
    EXPECT_EQ(ready.count(), 2);
    EXPECT_EQ(found.count(), 3);
    EXPECT_TRUE(c->canCheckForUpdates());
}

TEST_F(UpdaterTest, OnlySecureAddressesAreDownloadedWithoutTheUser)
{
    answer.body.replace("https://tavrin.app/Tavrin-1.3.tar.gz", "http://mirror.example/Tavrin-1.3.tar.gz");
    Updater updater{Platform::current()};
    serve(updater);
    UpdateController* c = updater.controller();
    int downloads = 0;
    c->setDownload([&](QUrl, CancelToken) -> QCoro::Task<UpdateController::FeedAnswer> {
        ++downloads;
        co_return UpdateController::FeedAnswer{true, "x", {}};
    });
    QSignalSpy found(c, &UpdateController::updateFound);
    c->setAutomaticallyChecksForUpdates(true);
    c->setAutomaticallyDownloadsUpdates(true);
    updater.start();
    env.clock.runDue();
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(found.count(), 1);
}

// A feed served on the loopback interface, read through the real HTTP client.
TEST_F(UpdaterTest, ReadsATestFeedServedOnThisMachine)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray asked;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            asked += socket->readAll();
            if (!asked.contains("\r\n\r\n"))
                return;
            const QByteArray body = feed({{"2.0", "2.0"}});
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nConnection: close\r\n"
                          "Content-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    QtHttpClient http(env.clock);
    Platform::current().http = &http;
    env.defaults.setValue(Updater::kTestFeedKey,
                          QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.serverPort()));
    Updater updater{Platform::current()};
    QSignalSpy found(updater.controller(), &UpdateController::updateFound);
    updater.checkForUpdates();
    EXPECT_TRUE(found.wait(10000));
    EXPECT_TRUE(asked.startsWith("GET /appcast.xml HTTP/1.1")) << asked.toStdString();
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found[0][0].value<AppcastItem>().displayVersion, "2.0");
    Platform::current().http = nullptr;
}

TEST_F(UpdaterTest, WithoutANetworkTheUserIsTold)
{
    Updater updater{Platform::current()};
    QSignalSpy failed(updater.controller(), &UpdateController::checkFailed);
    updater.checkForUpdates();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), "There is no network here.");
}

} // namespace
} // namespace tavrin

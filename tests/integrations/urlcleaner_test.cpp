#include "integrations/urlcleaner.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

std::optional<QString> clean(const char* address) { return URLCleaner::clean(QString::fromUtf8(address)); }

TEST(URLCleaner, OnlyWebAddressesWithAHostPass)
{
    EXPECT_EQ(clean("HTTPS://Example.com/Path"), "HTTPS://Example.com/Path");
    EXPECT_EQ(clean("http://example.com"), "http://example.com");
    for (const char* other :
         {"ftp://example.com/file", "file:///Users/sam/x.html", "mailto:sam@example.com", "http:///path", "https://",
          "http:example.com", "example.com/page", "", "https://exa mple.com/", "https://example.com/%zz",
          "https://example.com:80a/", "javascript:alert(1)"})
        EXPECT_EQ(clean(other), std::nullopt) << other;
}

TEST(URLCleaner, CredentialsFragmentsAndQueriesGo)
{
    EXPECT_EQ(clean("https://sam:secret@example.com:8443/a/b?x=1&y=2#section"), "https://example.com:8443/a/b");
    EXPECT_EQ(clean("https://example.com/?"), "https://example.com/");
    EXPECT_EQ(clean("https://example.com/#top?v=1"), "https://example.com/");
    EXPECT_EQ(clean("http://[::1]:8080/x?q=1"), "http://[::1]:8080/x");
}

TEST(URLCleaner, KnownSitesKeepTheItemsThatPickTheirContentAsWritten)
{
    EXPECT_EQ(clean("https://www.youtube.com/watch?utm_source=x&v=dQw4%2Dw&list=PL1&si=abc&t=42s"),
              "https://www.youtube.com/watch?v=dQw4%2Dw&list=PL1&t=42s");
    EXPECT_EQ(clean("https://youtu.be/dQw4?si=track&t=10"), "https://youtu.be/dQw4?t=10");
    EXPECT_EQ(clean("https://www.figma.com/design/abc/File?node-id=1-2&t=xyz"),
              "https://www.figma.com/design/abc/File?node-id=1-2");
    EXPECT_EQ(clean("https://github.com/o/r?tab=readme-ov-file&tab=x"),
              "https://github.com/o/r?tab=readme-ov-file&tab=x");
    EXPECT_EQ(clean("https://www.notion.so/Page-123?p=abc&pm=s"), "https://www.notion.so/Page-123?p=abc");
    EXPECT_EQ(clean("https://acme.atlassian.net/jira/board?selectedIssue=ABC-1&quickFilter=2"),
              "https://acme.atlassian.net/jira/board?selectedIssue=ABC-1");
    EXPECT_EQ(clean("https://notatlassian.net/board?selectedIssue=ABC-1"), "https://notatlassian.net/board");
    EXPECT_EQ(clean("https://mail.google.com/mail?tab=rm&ogbl"), "https://mail.google.com/mail?tab=rm");
    EXPECT_EQ(clean("https://github.com/o/r?Tab=x"), "https://github.com/o/r");
    // Values are kept byte for byte, not decoded or encoded again.
    EXPECT_EQ(clean("https://youtube.com/watch?v=a+b%20c&t=1%3A2"), "https://youtube.com/watch?v=a+b%20c&t=1%3A2");
    EXPECT_EQ(clean("https://youtube.com/watch?%76=x"), "https://youtube.com/watch?%76=x");
    EXPECT_EQ(clean("https://example.com/search?q=private"), "https://example.com/search");
}

TEST(URLCleaner, AddressesWithLettersOutsideAsciiAreEncodedAndCleaned)
{
    EXPECT_EQ(clean("https://münchen.de/Straße?q=1#x"), "https://xn--mnchen-3ya.de/Stra%C3%9Fe");
    EXPECT_EQ(clean("https://jo:pässwort@MÜNCHEN.de:8080/a"), "https://xn--mnchen-3ya.de:8080/a");
    EXPECT_EQ(clean("https://youtube.com/watch?v=ü&x=é"), "https://youtube.com/watch?v=%C3%BC");
    EXPECT_EQ(clean("https://example.com/😀"), "https://example.com/%F0%9F%98%80");
    // Still no address: another scheme, or a host IDNA has no form for.
    for (const char* other : {"ftp://münchen.de/", "ｈttps://example.com/", "https://a\u202Eb.com/"})
        EXPECT_EQ(clean(other), std::nullopt) << other;
}

TEST(URLCleaner, LongAddressesAreCutAt300)
{
    const QString value(400, u'a');
    const auto cleaned = URLCleaner::clean("https://www.youtube.com/watch?v=" + value);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->size(), 300);
    EXPECT_TRUE(cleaned->startsWith("https://www.youtube.com/watch?v=aaa"));
}

} // namespace

/*
 * Tests that the feature-request link is a mailto address with a percent-encoded subject and body
 * that both carry the version, that the encoder escapes all but unreserved characters, and that
 * the data folder comes from an absolute XDG data home, else from the home folder's .local/share,
 * else from nothing.
 */
#include "store/Support.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

TEST(Support, TheFeatureRequestLinkCarriesSubjectAndBodyEncodedAsAQuery)
{
    // In the expected link the colon and comma around the version stay as they are, while the
    // version's own +, &, =, # and % become escapes, so none of them can end the subject or body
    // early.
    EXPECT_EQ(Support::featureRequestURL("help@example.com", "2.1"),
              "mailto:help@example.com"
              "?subject=Zentavo%202.1:%20a%20feature%20I%20would%20like"
              "&body=What%20I%20would%20like%20Zentavo%20to%20do:%0A%0A%0A%0A(Zentavo%202.1,%20Linux)");
    // What separates query items, or reads as a blank in a form, is escaped.
    EXPECT_EQ(Support::featureRequestURL("help@example.com", "2.1+b&c=d#e%"),
              "mailto:help@example.com"
              "?subject=Zentavo%202.1%2Bb%26c%3Dd%23e%25:%20a%20feature%20I%20would%20like"
              "&body=What%20I%20would%20like%20Zentavo%20to%20do:%0A%0A%0A%0A(Zentavo%202.1%2Bb%26c%3Dd%23e%25,%20Linux)");
}

TEST(Support, AnEmptyVersionLeavesABlankBeforeTheColonAndTheComma)
{
    // An empty version is not dropped: the blank before it still shows as a lone %20 ahead of the
    // colon and the comma.
    const std::string link = Support::featureRequestURL("help@example.com", "");
    EXPECT_NE(link.find("subject=Zentavo%20:%20a"), std::string::npos) << link;
    EXPECT_NE(link.find("(Zentavo%20,%20Linux)"), std::string::npos) << link;
}

TEST(Support, TheBuildsLinkNamesTheBuildsAddressAndVersion)
{
    EXPECT_FALSE(Support::address().empty());
    // The no-argument form must give exactly the link built from address() and version().
    EXPECT_EQ(Support::featureRequestURL(), Support::featureRequestURL(Support::address(), Support::version()));
    EXPECT_TRUE(Support::featureRequestURL().starts_with("mailto:" + Support::address() + "?subject="));
}

TEST(Support, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    // Letters, digits and - . _ ~ pass through; every other byte, each byte of a non-ASCII
    // character included, becomes % and two uppercase hex digits.
    EXPECT_EQ(Support::percentEncoded("aZ09-._~ +&=?/\xC3\xA9"), "aZ09-._~%20%2B%26%3D%3F%2F%C3%A9");
}

TEST(Support, TheDataFolderFollowsXdgDataHomeThenHome)
{
    // A relative or empty data home is ignored and the home folder's .local/share is used; a
    // relative home, or none at all, gives no folder.
    EXPECT_EQ(Support::dataFolder("/data", "/home/ana"), std::filesystem::path("/data/Zentavo"));
    EXPECT_EQ(Support::dataFolder("relative/data", "/home/ana"),
              std::filesystem::path("/home/ana/.local/share/Zentavo"));
    EXPECT_EQ(Support::dataFolder("", "/home/ana"), std::filesystem::path("/home/ana/.local/share/Zentavo"));
    EXPECT_EQ(Support::dataFolder(nullptr, "/home/ana"), std::filesystem::path("/home/ana/.local/share/Zentavo"));
    EXPECT_EQ(Support::dataFolder(nullptr, "home"), std::nullopt);
    EXPECT_EQ(Support::dataFolder(nullptr, nullptr), std::nullopt);
}

} // namespace
} // namespace zentavo

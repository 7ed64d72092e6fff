#include "store/Support.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

TEST(Support, TheFeatureRequestLinkCarriesSubjectAndBodyStrictlyEncoded)
{
    EXPECT_EQ(Support::featureRequestURL("help@example.com", "2.1"),
              "mailto:help@example.com"
              "?subject=Zentavo%202.1%3A%20a%20feature%20I%20would%20like"
              "&body=What%20I%20would%20like%20Zentavo%20to%20do%3A%0A%0A%0A%0A%28Zentavo%202.1%2C%20Linux%29");
}

TEST(Support, AnEmptyVersionLeavesABlankBeforeTheColonAndTheComma)
{
    const std::string link = Support::featureRequestURL("help@example.com", "");
    EXPECT_NE(link.find("subject=Zentavo%20%3A%20a"), std::string::npos) << link;
    EXPECT_NE(link.find("%28Zentavo%20%2C%20Linux%29"), std::string::npos) << link;
}

TEST(Support, TheBuildsLinkNamesTheBuildsAddressAndVersion)
{
    EXPECT_FALSE(Support::address().empty());
    EXPECT_EQ(Support::featureRequestURL(), Support::featureRequestURL(Support::address(), Support::version()));
    EXPECT_TRUE(Support::featureRequestURL().starts_with("mailto:" + Support::address() + "?subject="));
}

TEST(Support, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(Support::percentEncoded("aZ09-._~ +&=?/\xC3\xA9"), "aZ09-._~%20%2B%26%3D%3F%2F%C3%A9");
}

TEST(Support, TheDataFolderFollowsXdgDataHomeThenHome)
{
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

// Whether the owner of the compositor's bus name is the compositor: a process of
// this user that serves the Wayland display, or that server's child.

#include "compositor_source/compositor_owner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace cp = kilopix::compositor;
using cp::ProcessId;

constexpr std::uint32_t kUser = 1000;

struct OwnerCase {
    const char* name;
    cp::OwnerFacts facts;
    bool trusted;
};

class Owner : public testing::TestWithParam<OwnerCase> {};

TEST_P(Owner, OnlyTheWaylandServersOwnProcess)
{
    const OwnerCase& c = GetParam();
    EXPECT_EQ(cp::ownerIsCompositor(c.facts), c.trusted);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, Owner,
    testing::Values(
        OwnerCase{"TheServerItself", {kUser, ProcessId{500, kUser}, 1, ProcessId{500, kUser}}, true},
        OwnerCase{"TheServersChild", {kUser, ProcessId{501, kUser}, 500, ProcessId{500, kUser}}, true},
        OwnerCase{
            "AnotherProgramOfTheUser", {kUser, ProcessId{777, kUser}, 400, ProcessId{500, kUser}}, false},
        OwnerCase{"AnotherUsersServer", {kUser, ProcessId{500, 1001}, 1, ProcessId{500, 1001}}, false},
        OwnerCase{"AnotherUsersOwner", {kUser, ProcessId{500, 1001}, 1, ProcessId{500, kUser}}, false},
        OwnerCase{"AnOrphanUnderAServerThatIsPidOne",
                  {kUser, ProcessId{777, kUser}, 1, ProcessId{1, kUser}},
                  false},
        OwnerCase{"NoWaylandServer", {kUser, ProcessId{500, kUser}, 1, std::nullopt}, false},
        OwnerCase{"OwnerUnknown", {kUser, std::nullopt, std::nullopt, ProcessId{500, kUser}}, false},
        OwnerCase{
            "ParentUnknown", {kUser, ProcessId{501, kUser}, std::nullopt, ProcessId{500, kUser}}, false},
        OwnerCase{"NoPid", {kUser, ProcessId{0, kUser}, std::nullopt, ProcessId{0, kUser}}, false}),
    [](const testing::TestParamInfo<OwnerCase>& i) { return std::string(i.param.name); });

} // namespace

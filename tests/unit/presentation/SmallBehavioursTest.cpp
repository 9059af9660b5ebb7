/*
 * Checks which links a world hands to its opener, and when colliders overlap and report to the
 * components that listen for a tag. Links go through the world's link service: an accepted one
 * reaches the installed handler unchanged, or is logged when there is no handler, and a refused
 * one leaves a warning. The collider tests first check the bare overlap geometry without running
 * frames. They then step a world frame by frame, with listeners that append to a shared list, so
 * the list shows both how often and in which order events fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/platform/Collider2D.hpp"
#include "corvel/platform/LinkOpener.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/OnContactTag.hpp"
#include "corvel/presentation/OnEnterTag.hpp"
#include "corvel/presentation/OpenURL.hpp"

namespace corvel {
namespace {

using Lines = std::vector<std::string>;

// ---- the link opener ----

TEST(LinkOpener, OnlyAbsoluteWebLinksReachTheOpenerWholeAsOneArgument) {
    struct Case {
        const char* link;
        bool opened;
    };
    // A link passes with an http or https scheme, in either case of letters, followed by a host.
    // The refused rows cover other schemes, a missing host, text before the scheme, spaces,
    // quotes, backticks, a line break and bytes outside ASCII.
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/credits?from=game#top", true},
        {"HTTPS://Example.org/", true},
        {"URL", false},  // the component's default, never set
        {"", false},
        {"file:///etc/passwd", false},
        {"-x", false},
        {"--help https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"quoted\"", false},
        {"https://example.org/it's", false},
        {"https://example.org/`id`", false},
        {"https://example.org/;\nrm -rf ~", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"xdg-open https://example.org", false},
        {"https://example.org/\xC3\xA9", false},
    };
    World world;
    const auto& log = world.log().capture();
    Lines handed;
    // With a handler installed nothing is launched, and an accepted link leaves no log line.
    world.links().setHandler([&handed](const std::string& link) { handed.push_back(link); });
    Lines expected;
    for (const Case& c : cases) {
        // The log grows over the whole table, so each row compares with the size just before its
        // own call.
        const std::size_t before = log.size();
        EXPECT_EQ(world.links().open(c.link), c.opened) << c.link;
        // The bare check and the opener must agree on every row, or callers that ask first would
        // be told something else than what open then does.
        EXPECT_EQ(isOpenableLink(c.link), c.opened) << c.link;
        if (c.opened) {
            expected.push_back(c.link);
            EXPECT_EQ(log.size(), before) << c.link;
        } else {
            // An assertion that stops the test, since the next line reads the last entry and would
            // otherwise compare an older row's line.
            ASSERT_EQ(log.size(), before + 1) << c.link;
            EXPECT_EQ(log.back(), (LogLine{LogLevel::Warning,
                                           "The link '" + std::string(c.link) +
                                               "' is not opened: only absolute http and https "
                                               "links are opened."}));
        }
    }
    // Compares all links at once, so a refused link that reached the handler, a changed character
    // or a different order would each show here.
    EXPECT_EQ(handed, expected);
}

TEST(LinkOpener, HeadlessTheComponentsLinkIsWrittenInsteadOfOpened) {
    World world;
    const auto& log = world.log().capture();
    // No handler is set in this world, so an accepted link ends as an Info line.
    auto& url = world.createObject("Credits").AddComponent<OpenURL>();
    url.ios_url = "https://example.org/ios";
    url.else_url = "https://example.org/else";
    // Only and_url counts here: the other two hold valid links, yet the first call still reports
    // the default 'URL'.
    url.loadurl();
    url.and_url = "https://example.org/credits";
    url.loadurl();
    EXPECT_EQ(log, (std::vector<LogLine>{
                       {LogLevel::Warning,
                        "The link 'URL' is not opened: only absolute http and https links are "
                        "opened."},
                       {LogLevel::Info, "Opening link: https://example.org/credits"}}));
}

// ---- collider overlaps and contacts ----

class Contact : public testing::Test {
protected:
    // Places an object without a parent, so its local position is also its place in the scene, and
    // tags it before the collider is added.
    template <class Shape>
    Shape& shape(const std::string& name, Vector2 at, const std::string& tag = "") {
        SceneObject& object = world.createObject(name);
        object.transform.localPosition = {at.x, at.y, 0};
        object.tag = tag;
        return object.AddComponent<Shape>();
    }
    // The size is the full width and height: a box of {2, 2} at the origin runs from -1 to 1.
    BoxCollider2D& box(const std::string& name, Vector2 at, Vector2 size,
                       const std::string& tag = "") {
        auto& b = shape<BoxCollider2D>(name, at, tag);
        b.size = size;
        return b;
    }
    CircleCollider2D& circle(const std::string& name, Vector2 at, float radius,
                             const std::string& tag = "") {
        auto& c = shape<CircleCollider2D>(name, at, tag);
        c.radius = radius;
        return c;
    }
    void frame() { world.frame(0.02f); }

    World world;
    // What the listeners reported, in order; it is not cleared between frames, so a repeated event
    // shows up as an extra entry.
    Lines fired;
};

TEST_F(Contact, ShapesOverlapWhenTheyShareAreaNotWhenTheyOnlyTouch) {
    struct Case {
        const char* name;
        Vector2 second;  // the second shape's position; the first is at the origin
        bool boxBox, circleCircle, boxCircle;
    };
    // A 2×2 box and a circle of radius 1 at the origin, against a 2×2 box and a circle of
    // radius 1 at `second`.
    const Case cases[] = {
        {"same place", {0, 0}, true, true, true},
        {"side by side, apart", {2.5f, 0}, false, false, false},
        {"edges touching", {2, 0}, false, false, false},
        {"sharing a strip", {1.9f, 0}, true, true, true},
        {"diagonal, corners overlapping", {1.8f, 1.8f}, true, false, false},
        {"diagonal, the circle reaching the corner", {1.6f, 1.6f}, true, false, true},
    };
    // Diagonally, circles at 1.8 are 1.8·√2 ≈ 2.55 apart, more than their radii's 2, and the box's
    // corner at (1, 1) is 0.8·√2 ≈ 1.13 from the circle's centre, beyond its radius. At 1.6 that
    // corner is only 0.85 away, while the circles are still 2.26 apart.
    for (const Case& c : cases) {
        // A world for each row, so that no shapes from earlier rows remain. The overlap test needs
        // no frame.
        World local;
        auto& boxA = local.createObject("A").AddComponent<BoxCollider2D>();
        boxA.size = {2, 2};
        auto& circleA = local.createObject("B").AddComponent<CircleCollider2D>();
        circleA.radius = 1;
        SceneObject& other = local.createObject("Other");
        other.transform.localPosition = {c.second.x, c.second.y, 0};
        auto& boxB = other.AddComponent<BoxCollider2D>();
        boxB.size = {2, 2};
        auto& circleB = other.AddComponent<CircleCollider2D>();
        circleB.radius = 1;
        EXPECT_EQ(overlaps(boxA, boxB), c.boxBox) << c.name;
        EXPECT_EQ(overlaps(circleA, circleB), c.circleCircle) << c.name;
        EXPECT_EQ(overlaps(boxA, circleB), c.boxCircle) << c.name;
        // The same pair with the arguments swapped: the answer must not depend on which shape
        // comes first.
        EXPECT_EQ(overlaps(circleB, boxA), c.boxCircle) << c.name;
    }
}

TEST_F(Contact, ParentsPlaceAndScaleTheShapes) {
    auto& fixed = box("Fixed", {10, 0}, {2, 2});
    SceneObject& parent = world.createObject("Parent");
    parent.transform.localPosition = {4, 0, 0};
    parent.transform.localScale = {2, 2, 1};
    SceneObject& child = world.createObject("Child", &parent);
    // The parent's scale applies to the offset too: 4 + 2·2 = 8.
    child.transform.localPosition = {2, 0, 0};  // at 8 in the scene
    auto& scaled = child.AddComponent<CircleCollider2D>();
    scaled.radius = 0.6f;  // 1.2 in the scene: reaches 9.2, over the box's edge at 9
    EXPECT_EQ(scaled.worldCentre(), (Vector2{8, 0}));
    EXPECT_TRUE(overlaps(fixed, scaled));
    // No frame runs before the next check, so the overlap has to follow the transforms as they are
    // now. The circle reaches 6.6, short of the box's edge at 9.
    parent.transform.localScale = {1, 1, 1};  // now at 6, radius 0.6
    EXPECT_FALSE(overlaps(fixed, scaled));
}

TEST_F(Contact, ATagMatchesExactlyAndEachContactFiresOnceWhenItBegins) {
    auto& wall = box("Wall", {0, 0}, {2, 2});
    // The tag is left at its default, which matches "Player" but not "player".
    auto& onContact = wall.gameObject().AddComponent<OnContactTag>();
    onContact.collisionEvent.AddListener([this] { fired.push_back("contact"); });
    // Reaches from 0.5 to 2.5 and so overlaps the wall, which ends at 1. It is kept inactive at
    // first, to leave only the wrongly tagged circle touching.
    auto& player = circle("Player", {1.5f, 0}, 1, "Player");
    player.gameObject().SetActive(false);
    circle("Lower", {-1.5f, 0}, 1, "player");

    frame();
    frame();
    EXPECT_TRUE(fired.empty());  // "player" is not "Player"

    player.gameObject().SetActive(true);
    frame();
    frame();
    EXPECT_EQ(fired, Lines{"contact"});  // still touching: no second report

    // A frame without the player ends the contact, so its return begins a new one and is reported
    // again.
    player.gameObject().SetActive(false);
    frame();
    player.gameObject().SetActive(true);
    frame();
    EXPECT_EQ(fired, (Lines{"contact", "contact"}));

    // From here a new contact begins just as before, but the disabled component must not report
    // it, so the count stays at 2.
    onContact.isEnabled = false;
    player.gameObject().SetActive(false);
    frame();
    player.gameObject().SetActive(true);
    frame();
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(Contact, ATriggerReportsEntriesToBothSidesAndAReceiverMayDestroyWhatEntered) {
    auto& visitor = circle("Visitor", {1, 1}, 0.5f, "Player");
    auto& zone = box("Zone", {0, 0}, {4, 4}, "Zone");
    // As a trigger the zone reports entries and no contacts, which is why "contact" is missing
    // from the expected list although the tags match.
    zone.isTrigger = true;
    // The visitor's own receiver hears of the entry too, told the zone.
    auto& visitorEnter = visitor.gameObject().AddComponent<OnEnterTag>();
    visitorEnter.Tag = "Zone";
    visitorEnter.enterEvent.AddListener([this] { fired.push_back("visitor entered the zone"); });
    auto& onContact = zone.gameObject().AddComponent<OnContactTag>();
    onContact.collisionEvent.AddListener([this] { fired.push_back("contact"); });
    auto& onEnter = zone.gameObject().AddComponent<OnEnterTag>();
    onEnter.enterEvent.AddListener([this, &visitor] {
        fired.push_back("zone entered");
        // Destroys the visitor while its entry is still being reported. The second frame then
        // shows that the entry is not repeated, and the visitor can no longer be found.
        world.destroy(visitor.gameObject());
    });
    frame();
    frame();
    EXPECT_EQ(fired, (Lines{"visitor entered the zone", "zone entered"}));
    EXPECT_EQ(world.find("Visitor"), nullptr);
}

}  // namespace
}  // namespace corvel

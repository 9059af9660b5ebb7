/*
 * Tests how a World replaces one scene with another and how it copies object trees. The scene
 * tests install a source that builds two small scenes, then check in the journal and through
 * find() when a requested load happens and what survives it. The copy tests use Holder, a
 * component with references to an object and to another component, and an ObjectType that tells
 * the world how to clone it and reach those references. They check that references within the
 * copied tree are redirected to the copies, while those leading out of it stay.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"
#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

constexpr float kDt = 0.02f;

// Scene "One": a surviving "Keeper" and "Old" with a child; scene "Two": "New".
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The source is a pair of callbacks: the first says whether a name is known, the second
        // builds that scene's objects in the world it is given.
        world.setSceneSource({
            [](std::string_view name) { return name == "One" || name == "Two"; },
            [this](World& w, const std::string& name) {
                if (name == "One") {
                    SceneObject& keeper = w.createObject("Keeper");
                    keeper.dontDestroyOnLoad = true;
                    keeper.AddComponent<Recorder>(journal, "K");
                    SceneObject& old = w.createObject("Old");
                    old.AddComponent<Recorder>(journal, "O");
                    w.createObject("OldChild", &old).AddComponent<Recorder>(journal, "OC");
                } else {
                    w.createObject("New").AddComponent<Recorder>(journal, "N");
                }
            },
        });
        // Loads "One" and runs a frame, so that awakes and starts are over and the journal is
        // empty when a test begins.
        ASSERT_TRUE(world.loadSceneNow("One"));
        world.frame(kDt);
        journal.take();
    }
    // Dereferences both results unchecked, so the path must lead to an object in the scene that
    // has a Recorder.
    Recorder& recorderOn(const char* path) { return *world.find(path)->GetComponent<Recorder>(); }

    Journal journal;
    World world;
};

TEST_F(SceneLoadTest, LoadTakesEffectAtTheFrameEndAndKeepsSurvivors) {
    SceneObject* keeper = world.find("Keeper");
    std::string sceneDuringFrame;
    bool oldFoundDuringFrame = false;
    recorderOn("Keeper").onUpdate = [&](Recorder& self) {
        world.loadScene("Two");
        self.onUpdate = nullptr;
    };
    // The late pass of the same frame comes after the request, so this sees whether the old scene
    // is still whole between request and switch.
    recorderOn("Old").onLateUpdate = [&](Recorder&) {
        sceneDuringFrame = world.activeSceneName();
        oldFoundDuringFrame = world.find("Old/OldChild") != nullptr;
    };

    // At the end of the frame the old tree is disabled and destroyed first, and only then is the
    // new scene built. N therefore awakes in this frame but doesn't start yet.
    world.frame(kDt);
    EXPECT_EQ(sceneDuringFrame, "One");
    EXPECT_TRUE(oldFoundDuringFrame);
    EXPECT_EQ(journal.take(), (Lines{"K.update", "O.update", "OC.update", "K.lateUpdate",
                                     "O.lateUpdate", "OC.lateUpdate", "O.disable", "O.destroy",
                                     "OC.disable", "OC.destroy", "N.awake", "N.enable"}));
    EXPECT_EQ(world.activeSceneName(), "Two");
    // Compares addresses: Keeper has to be the same object, not one built again under the same
    // name.
    EXPECT_EQ(world.find("Keeper"), keeper);
    EXPECT_EQ(world.find("Old"), nullptr);
    ASSERT_EQ(world.roots().size(), 2u);

    // The survivor is not started again; the newcomer starts before any update.
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"N.start", "K.update", "N.update", "K.lateUpdate", "N.lateUpdate"}));
}

TEST_F(SceneLoadTest, AnImmediateLoadInsideAFrameWaitsForTheFrameEnd) {
    recorderOn("Old").onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        // Inside a frame, true means that the name is known and the load will happen, not that it
        // has: the next line still finds the old tree.
        EXPECT_TRUE(world.loadSceneNow("Two"));
        EXPECT_NE(world.find("Old/OldChild"), nullptr);
    };
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"K.update", "O.update", "OC.update", "K.lateUpdate",
                                     "O.lateUpdate", "OC.lateUpdate", "O.disable", "O.destroy",
                                     "OC.disable", "OC.destroy", "N.awake", "N.enable"}));
    EXPECT_EQ(world.activeSceneName(), "Two");
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorAndTheSceneStays) {
    // Taken before the calls, as a reference to the captured lines, so the errors logged below
    // show up in it.
    const auto& lines = world.log().capture();
    world.loadScene("../Secret");
    EXPECT_FALSE(world.loadSceneNow("Nowhere"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("'../Secret'"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("'Nowhere'"), std::string::npos) << lines[1].text;

    // Runs a frame to show that a refused name leaves no load waiting for the frame's end.
    world.frame(kDt);
    EXPECT_EQ(world.activeSceneName(), "One");
    EXPECT_NE(world.find("Old/OldChild"), nullptr);
    EXPECT_EQ(journal.take(), (Lines{"K.update", "O.update", "OC.update", "K.lateUpdate",
                                     "O.lateUpdate", "OC.lateUpdate"}));
}

TEST(SceneLoadWithoutSource, EveryNameIsUnknown) {
    World world;
    const auto& lines = world.log().capture();
    // Both ways of loading report an error of their own, which makes the two lines counted below.
    world.loadScene("Main");
    world.frame(kDt);
    EXPECT_FALSE(world.loadSceneNow("Main"));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(world.activeSceneName(), "");
}

// A component with a value and two references, as the content layer describes its classes.
class Holder : public Component {
public:
    Holder() = default;
    // Written out so that awakes stays at 0 in the copy. A field added to the class has to be
    // added here as well, or copies silently lose its value.
    Holder(const Holder& other)
        : Component(other), value(other.value), target(other.target), peer(other.peer) {}

    int value = 0;
    Ref<SceneObject> target;
    Ref<Component> peer;
    int awakes = 0;  // not copied: a copy awakes on its own

    void awake() override { ++awakes; }
};

ObjectType makeHolderType() {
    ObjectType type;
    type.name = "Holder";
    type.isComponent = true;
    type.create = [] { return std::make_unique<Holder>(); };
    // Clones through the copy constructor, so a fresh copy still refers to the same objects as its
    // original until visitRefs is run on it.
    type.clone = [](const Object& original) -> std::unique_ptr<Object> {
        return std::make_unique<Holder>(dynamic_cast<const Holder&>(original));
    };
    // Passes each reference to the visitor and stores what comes back, which is how a copy's
    // references get redirected. A reference left out here would go on pointing into the original
    // tree.
    type.visitRefs = [](Object& object, RefVisitor& visitor) {
        auto& h = dynamic_cast<Holder&>(object);
        h.target = dynamic_cast<SceneObject*>(visitor.visit(h.target.get()));
        h.peer = dynamic_cast<Component*>(visitor.visit(h.peer.get()));
    };
    return type;
}

// The component keeps the type pointer, so the type has to outlive it. With a null type the holder
// works but can't be copied.
Holder& addHolder(SceneObject& object, const ObjectType* type) {
    return static_cast<Holder&>(object.addComponent(std::make_unique<Holder>(), type));
}

// A detached "Card" template: Card -> Face, Card -> Hidden (inactive). Card's holder points
// at Face and Face's holder; Face's holder points back at Card's and out at the scene's Board.
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        board = &world.createObject("Board");
        original = std::make_unique<SceneObject>("Card");
        face = &original->addChild(std::make_unique<SceneObject>("Face"));
        original->addChild(std::make_unique<SceneObject>("Hidden")).SetActive(false);
        cardHolder = &addHolder(*original, &type);
        faceHolder = &addHolder(*face, &type);
        cardHolder->value = 7;
        cardHolder->target = face;
        cardHolder->peer = faceHolder;
        faceHolder->target = board;
        faceHolder->peer = cardHolder;
    }

    // Declared before the world and the template, so it is destroyed after them and the
    // components' type pointers stay valid to the end.
    const ObjectType type = makeHolderType();
    World world;
    SceneObject* board = nullptr;
    std::unique_ptr<SceneObject> original;
    SceneObject* face = nullptr;
    Holder *cardHolder = nullptr, *faceHolder = nullptr;
};

TEST_F(InstantiateTest, CopyPointsIntoItselfAndKeepsOutsideReferences) {
    SceneObject& copy = world.instantiate(*original, board);
    EXPECT_EQ(copy.parent(), board);
    EXPECT_EQ(copy.world(), &world);
    EXPECT_EQ(world.find("Board/Card"), &copy);
    SceneObject* copyFace = copy.findChild("Face");
    ASSERT_NE(copyFace, nullptr);
    ASSERT_NE(copyFace, face);
    ASSERT_NE(copy.findChild("Hidden"), nullptr);
    EXPECT_FALSE(copy.findChild("Hidden")->activeSelf());

    auto* copyCard = dynamic_cast<Holder*>(copy.findComponent("Holder"));
    auto* copyFaceHolder = dynamic_cast<Holder*>(copyFace->findComponent("Holder"));
    ASSERT_NE(copyCard, nullptr);
    ASSERT_NE(copyFaceHolder, nullptr);
    EXPECT_NE(copyCard, cardHolder);
    EXPECT_EQ(copyCard->type(), &type);
    EXPECT_EQ(copyCard->value, 7);
    EXPECT_EQ(copyCard->target, copyFace);
    EXPECT_EQ(copyCard->peer, copyFaceHolder);
    EXPECT_EQ(copyFaceHolder->peer, copyCard);
    // Board isn't part of the copied tree, so the copy refers to the very same object as the
    // template does.
    EXPECT_EQ(copyFaceHolder->target, board);

    // The copies entered the scene; the template is untouched and stays out of it.
    EXPECT_EQ(copyCard->awakes, 1);
    EXPECT_EQ(copyFaceHolder->awakes, 1);
    EXPECT_EQ(cardHolder->awakes, 0);
    EXPECT_EQ(cardHolder->target, face);
    EXPECT_EQ(cardHolder->peer, faceHolder);
    EXPECT_EQ(faceHolder->peer, cardHolder);
    EXPECT_EQ(original->world(), nullptr);
}

TEST_F(InstantiateTest, CopyOfACopyIsIndependentOfBoth) {
    SceneObject& first = world.instantiate(*original);
    SceneObject& second = world.instantiate(first);
    auto* firstCard = dynamic_cast<Holder*>(first.findComponent("Holder"));
    auto* secondCard = dynamic_cast<Holder*>(second.findComponent("Holder"));
    ASSERT_NE(secondCard, nullptr);
    EXPECT_EQ(secondCard->target, second.findChild("Face"));
    EXPECT_EQ(firstCard->target, first.findChild("Face"));

    // Were any of the second copy's references still leading into the first, they would read as
    // empty after this frame instead of matching.
    world.destroy(first);
    world.frame(kDt);
    EXPECT_EQ(secondCard->target, second.findChild("Face"));
    EXPECT_EQ(secondCard->peer, second.findChild("Face")->findComponent("Holder"));
}

TEST_F(InstantiateTest, ComponentWithoutCloneIsLoggedAndLeftOut) {
    addHolder(*face, nullptr);  // no type: nothing knows how to copy it
    const auto& lines = world.log().capture();
    SceneObject& copy = world.instantiate(*original);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("'Card/Face'"), std::string::npos) << lines[0].text;
    ASSERT_NE(copy.findChild("Face"), nullptr);
    // The template's Face has two holders; only the one with a type reaches the copy, and the rest
    // of the tree is copied as usual.
    EXPECT_EQ(copy.findChild("Face")->components().size(), 1u);
}

// Enough objects for the copy's table of originals to search past collisions: every reference
// into the tree lands on the counterpart of its target, every one out of it stays.
TEST_F(InstantiateTest, ReferencesOfALargeTreeLandOnTheirCounterparts) {
    constexpr std::size_t kObjects = 600;
    auto root = std::make_unique<SceneObject>("Root");
    std::vector<SceneObject*> nodes{root.get()};
    // Node i hangs under node i / 3, so 7 goes under 2. The parent's index is smaller for every i
    // from 1 on, so it is already in the list, and no node gets more than three children.
    for (std::size_t i = 1; i < kObjects; ++i)
        nodes.push_back(
            &nodes[i / 3]->addChild(std::make_unique<SceneObject>("N" + std::to_string(i))));
    std::vector<Holder*> holders;
    for (SceneObject* node : nodes) holders.push_back(&addHolder(*node, &type));
    // Neither 7 nor 11 shares a factor with 600, so both formulas hit each index exactly once.
    // Node 1, for example, has node 10 as target and holder 12 as peer, which spreads the
    // references across the tree.
    const auto targetOf = [](std::size_t i) { return (i * 7 + 3) % kObjects; };
    const auto peerOf = [](std::size_t i) { return (i * 11 + 1) % kObjects; };
    for (std::size_t i = 0; i < kObjects; ++i) {
        // The value doubles as the node's index and is copied along, so a copy can be matched to
        // its original whatever order the copies are collected in.
        holders[i]->value = static_cast<int>(i);
        holders[i]->target = i % 5 == 0 ? board : nodes[targetOf(i)];
        holders[i]->peer = holders[peerOf(i)];
    }

    std::vector<Holder*> copied;
    world.instantiate(*root).GetComponentsInChildren(copied, true);
    ASSERT_EQ(copied.size(), kObjects);
    std::vector<Holder*> copyOf(kObjects, nullptr);
    // With exactly 600 copies, a value that occurred twice would leave another slot null, which
    // the check in the loop below catches.
    for (Holder* holder : copied) copyOf[static_cast<std::size_t>(holder->value)] = holder;
    for (std::size_t i = 0; i < kObjects; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(copyOf[i], nullptr);
        EXPECT_NE(copyOf[i], holders[i]);
        EXPECT_EQ(copyOf[i]->peer, copyOf[peerOf(i)]);
        if (i % 5 == 0)
            EXPECT_EQ(copyOf[i]->target, board);
        else
            EXPECT_EQ(copyOf[i]->target, &copyOf[targetOf(i)]->gameObject());
    }
}

}  // namespace
}  // namespace corvel::enginetest

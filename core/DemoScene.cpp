// Demo scene: one of everything the engine draws, shown until the game's own first screen exists.
#include "core/DemoScene.hpp"

#include "core/GlobalText.hpp"

#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/ControlButton.hpp"
#include "engine/DrawNode.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"

namespace core {
namespace {

using namespace engine;

// Builds a scene by hand from the engine's node types, at fixed coordinates. createDemoScene()
// picks one of two pages: the layout page joins an armature to a panel whose callbacks drive it,
// and the other lets one helper after another add its nodes to the same scene. The helpers keep no
// state after they return; what goes on moving does so through actions, a scheduled callback or a
// particle system held by the nodes. Callbacks that reach another node hold it weakly and do
// nothing for it once it is gone.
std::shared_ptr<Label> caption(std::string_view text, Vec2 at)
{
    auto l = Label::create(text, {}, 18.f);
    l->setColor({220, 220, 230});
    l->setPosition(at);
    return l;
}

void addTexts(Scene& scene)
{
    auto title = Label::create("蔬菜保卫战 · 引擎演示", {}, 40.f);
    title->enableOutline({40, 20, 0, 255}, 2.f);
    title->setColor({255, 220, 120});
    title->setPosition(320, 900);
    scene.addChild(title);

    auto latin = Label::create("The quick brown fox jumps over the lazy dog.", {}, 24.f, Size(560, 0),
                               TextHAlign::Center);
    latin->setPosition(320, 840);
    scene.addChild(latin);

    auto mixed = Label::create("中文与English混排：文字在框内自动换行，汉字之间也可以断行。", {}, 22.f,
                               Size(560, 0), TextHAlign::Left);
    mixed->setColor({180, 230, 255});
    mixed->setPosition(320, 780);
    scene.addChild(mixed);
}

void addSprites(Scene& scene)
{
    // No art is shipped for these names: each shows its labelled placeholder.
    auto hero = Sprite::createWithSpriteFrameName("demo_hero.png", Size(140, 140));
    hero->setPosition(130, 620);
    // 360 degrees in 4 seconds is 90 a second. Each turn ends at the angle it began with, so the
    // endless repeat shows no jump.
    hero->runAction(RepeatForever::create(RotateBy::create(4.f, 360.f)));
    scene.addChild(hero);
    scene.addChild(caption("旋转 rotating", {130, 520}));

    auto locked = Sprite::createWithSpriteFrameName("icn_locked.png", Size(100, 100));
    locked->setGrey(true);
    locked->setPosition(320, 620);
    scene.addChild(locked);
    scene.addChild(caption("灰色 grey", {320, 540}));

    auto frozen = Sprite::create("monster/ice_slime.png", Size(100, 100));
    frozen->setHalfTint(Color3B{60, 140, 255});
    frozen->setPosition(510, 620);
    // ScaleTo goes to an absolute scale, so each 1.2 second pulse ends at exactly 1 and the
    // repeats do not drift.
    frozen->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.6f, 1.15f), ScaleTo::create(0.6f, 1.f)})));
    scene.addChild(frozen);
    scene.addChild(caption("冰冻 frozen", {510, 540}));
}

void addProgress(Scene& scene)
{
    // The backing leaves a border of 2 around the bar: the 400 by 30 bar centred on (320, 460)
    // spans 120 to 520 and 445 to 475, the backing 118 to 522 and 443 to 477.
    auto barBack = LayerColor::create({30, 30, 40, 255}, 404, 34);
    barBack->setPosition(118, 443);
    scene.addChild(barBack);
    auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("bar_fill.png", Size(400, 30)));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint's x of 0 pins the left edge, and the change rate below lets only the width
    // follow the percentage: 55% shows the left 220 of 400.
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPercentage(55.f);
    bar->setPosition(320, 460);
    scene.addChild(bar);
    auto percent = Label::create("55%", {}, 20.f);
    percent->setPosition(320, 460);
    scene.addChild(percent);

    auto radial = ProgressTimer::create(Sprite::createWithSpriteFrameName("cd_mask.png", Size(90, 90)));
    radial->setType(ProgressTimer::Type::Radial);
    radial->setMidpoint({0.5f, 0.5f});
    radial->setPercentage(30.f);
    radial->setPosition(570, 460);
    scene.addChild(radial);

    // Both fill on game time, so the screenshot frame is the same on every run.
    auto* barRaw = bar.get();
    // The radial and the text are separate children of the scene, so the callback holds them
    // weakly. The bar keeps the callback itself, which is why a plain pointer to it will do; a
    // shared one would make the bar own itself and never be freed.
    std::weak_ptr<ProgressTimer> radialRef = radial;
    std::weak_ptr<Label> percentRef = percent;
    bar->schedule(
        [barRaw, radialRef, percentRef](float dt) {
            // 20 points a second: the bar runs from 55 to 100 in 2.25 seconds, then needs 5 for
            // each full pass. Going over 100 restarts at 0 and drops the excess.
            float p = barRaw->getPercentage() + dt * 20.f;
            if (p > 100.f)
                p = 0.f;
            barRaw->setPercentage(p);
            // The cast cuts the fraction off, so 99.9 reads "99%".
            if (auto l = percentRef.lock())
                l->setString(std::to_string(static_cast<int>(p)) + "%");
            if (auto r = radialRef.lock()) {
                // The radial runs at its own 35 points a second, so from 30 it is full after 2
                // seconds and wraps apart from the bar.
                float q = r->getPercentage() + dt * 35.f;
                r->setPercentage(q > 100.f ? 0.f : q);
            }
        },
        "fill");
}

void addClipping(Scene& scene)
{
    // A window onto a larger picture: only the stencil's box shows.
    auto stencil = LayerColor::create({255, 255, 255, 255}, 220, 150);
    stencil->setPosition(40, 170);
    auto clip = ClippingNode::create(stencil);
    auto stripes = DrawNode::create();
    // The stripes start at x = -100, -60 and so on up to 500, each 20 wide with a gap of 20, and
    // lean 200 to the right between y 100 and 400. They reach well past the stencil's box, 40 to
    // 260 by 170 to 320, so that there is something to cut off.
    for (int i = 0; i < 16; ++i) {
        const float x = static_cast<float>(i) * 40.f - 100.f;
        const Vec2 pts[4] = {{x, 100}, {x + 20, 100}, {x + 220, 400}, {x + 200, 400}};
        stripes->drawPolygon(pts, i % 2 ? Color4B(240, 120, 60, 255) : Color4B(60, 160, 240, 255));
    }
    // Centred on the stencil's box (40 + 220 / 2, 170 + 150 / 2); the radius of 60 fits within its
    // half height of 75.
    stripes->drawCircle({150, 245}, 60, {255, 255, 255, 255}, 6.f);
    clip->addChild(stripes);
    scene.addChild(clip);
    scene.addChild(caption("裁剪 clipped", {150, 140}));

    // Inverted: the picture shows around a hole.
    auto hole = LayerColor::create({255, 255, 255, 255}, 100, 70);
    hole->setPosition(430, 210);
    auto around = ClippingNode::create(hole);
    around->setInverted(true);
    around->addChild(LayerColor::create({90, 200, 120, 255}, 0, 0));
    // An inverted clip has no outer limit of its own, so this rectangle bounds the picture. Around
    // the 100 by 70 hole it leaves 60 on the left and right and 40 above and below.
    auto frame = ClippingRectangleNode::create(Rect(370, 170, 220, 150));
    frame->addChild(around);
    scene.addChild(frame);
    scene.addChild(caption("反向 inverted", {480, 140}));
}

void addEffects(Scene& scene)
{
    ParticleConfig fountain;
    // 60 particles a second living at most 1.2 + 0.3 seconds make about 90 at once, so the cap of
    // 120 does not cut the stream short.
    fountain.emissionRate = 60.f;
    fountain.maxParticles = 120;
    fountain.life = 1.2f;
    fountain.lifeVar = 0.3f;
    fountain.speed = 220.f;
    fountain.speedVar = 40.f;
    fountain.angleVar = 18.f;
    fountain.gravity = {0.f, -300.f};
    fountain.startColour = {255, 200, 80, 255};
    fountain.endColour = {255, 60, 20, 0};
    fountain.startSize = 14.f;
    fountain.endSize = 4.f;
    // A fixed seed, so the random spread does not change from run to run.
    fountain.seed = 7;
    auto sparks = ParticleSystem::create(fountain);
    sparks->setPosition(320, 40);
    scene.addChild(sparks);

    // A multiplying layer darkens what lies under it, as the night veil does.
    auto shade = LayerColor::create({120, 120, 200, 255}, 640, 60);
    shade->setBlendMode(BlendMode::Multiply);
    shade->setPosition(0, 360);
    // Order 5 puts the shade over the nodes added without an order. The note goes in at 6, above
    // the shade, and keeps its own colour.
    scene.addChild(shade, 5);
    auto note = caption("正片叠底 multiply", {320, 390});
    scene.addChild(note, 6);
}

// A layout file and an armature: the button plays the bear's attack.
void addLayoutAndArmature(Scene& scene)
{
    // Stays null when the armature file cannot be registered. The weak reference below is then
    // empty, both callbacks do nothing, and the panel is shown without the bear.
    std::shared_ptr<Armature> bear;
    if (ArmatureDataManager::getInstance().addArmatureFileInfo("demo/demo_bear.ExportJson")) {
        bear = Armature::create("demo_bear");
        bear->setPosition(540, 20);
        scene.addChild(bear, 4);
    }
    std::weak_ptr<Armature> weakBear = bear;
    // Filled before the panel is loaded, because load() receives the table along with the file.
    LayoutCallbackTable callbacks;
    callbacks.set("onClickPlay", [weakBear] {
        if (auto b = weakBear.lock())
            b->getAnimation().play("Attack");
    });
    // The bear wakes when the panel's intro timeline ends.
    callbacks.set("onIntroDone", [weakBear] {
        if (auto b = weakBear.lock())
            b->getAnimation().play("Idle");
    });
    if (auto panel = LayoutReader::load("demo/panel.ccbi", &callbacks)) {
        // The panel's words are rows of the text tables, as a game screen's are.
        for (const auto& [outlet, key] : {std::pair<const char*, const char*>{"Title", "HintUiDemo_1"}, {"Hint", "HintUiDemo_2"},
                                          {"Row1", "HintUiDemo_4"}, {"Row2", "HintUiDemo_5"}, {"Row3", "HintUiDemo_6"},
                                          {"Row4", "HintUiDemo_7"}, {"Row5", "HintUiDemo_8"}, {"Row6", "HintUiDemo_9"}})
            if (auto label = panel->getOutlet<Label>(outlet))
                label->setString(Global::getMessage(key));
        if (auto button = panel->getOutlet<ControlButton>("PlayButton"))
            button->setTitle(Global::getMessage("HintUiDemo_3"));
        if (auto field = panel->getOutlet<EditBox>("Name"))
            field->setPlaceHolder(Global::getMessage("HintUiDemo_10"));
        // One below the bear's 4, so the bear is drawn in front of the panel.
        scene.addChild(panel->getRoot(), 3);
    }
}

} // namespace

engine::ScenePtr createDemoScene(std::string_view page)
{
    auto scene = Scene::create();
    // This page returns early and gets neither the gradient nor the widgets.
    if (page == "layout") {
        addLayoutAndArmature(*scene);
        return scene;
    }
    // At -10 the gradient stays behind everything the helpers add.
    scene->addChild(LayerGradient::create({20, 30, 70, 255}, {70, 20, 60, 255}), -10);
    addTexts(*scene);
    addSprites(*scene);
    addProgress(*scene);
    addClipping(*scene);
    addEffects(*scene);
    return scene;
}

} // namespace core

// The physics script package on the real LuaJIT state: the binding's error
// texts, default arguments and out-parameters, and collision events heard
// by script handlers: handler results, which body is body 1, and changes
// to the world made from inside a callback.
#include <gtest/gtest.h>

#include <string>

#include "CCAutoreleasePool.h"
#include "CCLuaEngine.h"
#include "CCScriptSupport.h"
#include "PhysicsScriptPackage.h"

using namespace cocos2d;

namespace {

class PhysicsScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
        L_ = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        ASSERT_EQ(tolua_physics_open(L_), 1);
        // A world with two circles of radius 5 on the x axis: `mover` (type
        // 1, tag 1) at 0 heading right at 100 units/s, `wall` (type 2, tag 2)
        // standing at 12. `steps(n)` runs n steps of 1/60 s.
        run(R"(
            function makeScene()
              world = CCPhysicsWorld:create()
              world:retain()
              mover = world:createCircleBody(1, 5)
              mover:setTag(1) mover:setCollisionType(1) mover:setVelocity(100, 0)
              wall = world:createCircleBody(0, 5)
              wall:setTag(2) wall:setCollisionType(2) wall:setPosition(12, 0)
            end
            function steps(n) for i = 1, n do world:step(1 / 60) end end
            function firstShape(body) return tolua.cast(body:getShapes():objectAtIndex(0), "CCPhysicsShape") end
            function passedThrough() local vx = mover:getVelocity() return vx > 50 end
        )");
    }

    void TearDown() override {
        run("if world then world:release() world = nil end");
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L_, code.c_str()), 0) << lua_tostring(L_, -1);
        lua_settop(L_, 0);
    }
    // The chunk's first result as text ("nil" for nil).
    std::string eval(const std::string& expression) {
        if (luaL_dostring(L_, ("return tostring(" + expression + ")").c_str()) != 0) {
            std::string message = lua_tostring(L_, -1);
            lua_settop(L_, 0);
            return "error: " + message;
        }
        std::string value = lua_tostring(L_, -1);
        lua_settop(L_, 0);
        return value;
    }
    // The error of a call, or "" when it succeeds.
    std::string errorOf(const std::string& call) {
        return eval("select(2, pcall(function() " + call + " end)) or ''");
    }

    lua_State* L_ = nullptr;
};

TEST_F(PhysicsScriptTest, ArgumentErrorsNameTheFunction) {
    run("makeScene()");
    struct Case {
        const char* call;
        const char* expected;
    };
    const Case cases[] = {
        {"CCPhysicsWorld:create(0)", "error in function 'create'."},
        {"mover:addPolygonShape(5)", "error in function 'addPolygonShape'."},
        {"world:createPolygonBody(1, 'x')", "error in function 'createPolygonBody'."},
        {"mover:setVelocity('fast')", "error in function 'setVelocity'."},
    };
    for (const Case& c : cases) EXPECT_NE(errorOf(c.call).find(c.expected), std::string::npos) << c.call;

    run("gone = CCPhysicsWorld:create()");
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_NE(errorOf("gone:step(0.1)").find("invalid 'self' in function 'step'"), std::string::npos);
}

TEST_F(PhysicsScriptTest, DefaultsOutParametersAndLayers) {
    run("makeScene()");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        // A square from a table, offset by (5, 5) or by nothing.
        {"firstShape(world:createPolygonBody(1, {0, 0, 0, 10, 10, 10, 10, 0}, 5, 5)):testPoint(CCPoint(14, 14))",
         "true"},
        {"firstShape(world:createPolygonBody(1, {0, 0, 0, 10, 10, 10, 10, 0}, 5, 5)):testPoint(CCPoint(3, 3))",
         "false"},
        {"firstShape(world:createPolygonBody(1, {0, 0, 0, 10, 10, 10, 10, 0})):testPoint(CCPoint(3, 3))", "true"},
        {"world:createPolygonBody(1, {0, 0, 0, 10, 10}, 5, 5)", "nil"},
        {"(function() local b = CCPhysicsBody:create(world, 1, 1) b:addPolygonShape({0, 0, 0, 10, 10, 0})"
         " return b:getShapes():count() end)()", "1"},
        {"(function() local p = CCPointArray:create(3) p:addControlPoint(CCPoint(0, 0))"
         " p:addControlPoint(CCPoint(0, 4)) p:addControlPoint(CCPoint(4, 0))"
         " return world:createPolygonBody(2, p):getMass() end)()", "2"},
        {"select('#', mover:getPosition())", "2"},
        {"select(2, world:getGravity())", "0"},
        {"mover:getCollisionLayers()", "-1"},
        {"(function() mover:setCollisionLayers(-1) return mover:getCollisionLayers() end)()", "-1"},
        {"(function() mover:setCollisionLayers(4294967295) return mover:getCollisionLayers() end)()", "-1"},
        {"(function() mover:setCollisionLayers(6) return mover:getCollisionLayers() end)()", "6"},
        {"(function() mover:setName('m') mover:setName(nil) return mover:getName() end)()", ""},
        {"(function() local v = CCPhysicsVector:create(3, 4) v:add(v) return v:length() end)()", "10"},
        {"select(2, CCPhysicsVector:create(CCPoint(1, 2)):getValue())", "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(PhysicsScriptTest, RemovingABodyUnbindsItsNodeByDefault) {
    run("makeScene() node = CCNode:create() mover:bind(node) wall:bind(node)"
        " world:removeBody(mover) world:removeBody(wall, false)");
    EXPECT_EQ(eval("mover:getNode()"), "nil");
    EXPECT_EQ(eval("wall:getNode() == node"), "true");
}

// What the handler answers for "begin" decides whether the bodies meet.
TEST_F(PhysicsScriptTest, HandlerResultsDecideTheContact) {
    struct Case {
        const char* answer;
        bool collides;
    };
    const Case cases[] = {
        {"", false}, {"return true", true}, {"return 1", true}, {"return 0", false},
        {"return 'yes'", false}, {"error('boom')", false},
    };
    for (const Case& c : cases) {
        run("makeScene() calls = 0");
        run(std::string("world:addCollisionScriptListener(function(name, event) calls = calls + 1 ") + c.answer +
            " end, 1, 2)");
        run("steps(10)");
        EXPECT_EQ(eval("passedThrough()"), c.collides ? "false" : "true") << c.answer;
        EXPECT_NE(eval("calls"), "0") << c.answer;
        run("world:release() world = nil");
    }
}

// Body 1 is the body of the shape with the pair's first type, whichever
// order chipmunk keeps the pair in.
TEST_F(PhysicsScriptTest, BodyOneFollowsTheOrderOfTheRegisteredPair) {
    struct Case {
        const char* registrations;
        const char* firstTag;
    };
    const Case cases[] = {
        {"listen(1, 2)", "1"},
        {"listen(2, 1)", "2"},
        {"listen(1, 2) listen(2, 1)", "2"},
        {"listen(2, 1) listen(1, 2)", "1"},
    };
    for (const Case& c : cases) {
        run("makeScene() seen = nil "
            "function listen(a, b) world:addCollisionScriptListener(function(name, event)"
            "  if name == 'begin' then seen = event:getBody1():getTag() .. ',' .. event:getBody2():getTag()"
            "    nx = event:getNormal(0, 0, 0) end"
            "  return true end, a, b) end");
        run(c.registrations);
        run("steps(10)");
        EXPECT_EQ(eval("seen"), std::string(c.firstTag) + (c.firstTag[0] == '1' ? ",2" : ",1")) << c.registrations;
        // The normal points from body 1 to body 2.
        EXPECT_EQ(eval("(nx > 0) == (seen == '1,2')"), "true") << c.registrations;
        run("world:release() world = nil");
    }
}

TEST_F(PhysicsScriptTest, ChangesInsideACallbackWaitForTheEndOfTheStep) {
    run(R"(
        makeScene()
        log = {}
        world:addCollisionScriptListener(function(name, event)
          if name == 'begin' then
            local before = world:getAllBodies():count()
            local extra = world:createCircleBody(1, 1)
            extra:setPosition(500, 500) extra:setTag(5)
            log.addedSeen = world:getAllBodies():count() - before
            local ghost = world:createCircleBody(1, 1) ghost:setTag(6)
            world:removeBody(ghost)
            world:removeBody(wall)
            log.afterRemove = world:getAllBodies():count() - before
            log.stepInside = pcall(function() world:step(0.1) end)
            world:addCollisionScriptListener(function() end, 3, 4)
            mover:sleep()
          elseif name == 'preSolve' and not log.laterEvent then
            log.laterEvent = event:getBody2() ~= nil and event:getBody2():getTag()
            log.sx, log.sy = event:getSurfaceVelocities(0, 0)
            log.point = tolua.type(event:getSurfaceVelocities())
            log.badIndex = event:getDepth(99)
            kept = event kept:retain()
          end
          return true
        end, 1, 2)
        steps(10)
    )");
    EXPECT_EQ(eval("log.addedSeen"), "0");    // joins at the end of the step
    EXPECT_EQ(eval("log.afterRemove"), "-1");  // gone from the list at once
    EXPECT_EQ(eval("log.laterEvent"), "2");    // but later events still find it
    EXPECT_EQ(eval("log.stepInside"), "true");  // refused without an error
    EXPECT_EQ(eval("log.point"), "CCPoint");
    EXPECT_EQ(eval("log.sx == 0"), "true");
    EXPECT_EQ(eval("log.badIndex"), "0");
    // The extra body joined; the ghost, added and removed in one step, did not.
    EXPECT_EQ(eval("world:getAllBodies():count()"), "2");
    EXPECT_EQ(eval("world:getBodyByTag(5):getPositionX()"), "500");
    EXPECT_EQ(eval("world:getBodyByTag(6)"), "nil");
    // A sleep asked for inside the step has no effect on a body without a node.
    EXPECT_EQ(eval("mover:isSleeping()"), "false");
    // The event outlived its callback: it answers without its arbiter.
    EXPECT_EQ(eval("kept:getCount()"), "0");
    EXPECT_EQ(eval("kept:getBody1()"), "nil");
    run("kept:release()");
}

}  // namespace

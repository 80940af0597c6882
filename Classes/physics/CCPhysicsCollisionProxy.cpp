/*
 * Routes chipmunk's collision callbacks for one pair of types to a listener. install stores the
 * proxy in the pair handler's userData; the static callbacks read it back, wrap the arbiter in an
 * event and call the proxy, which forwards to its delegate or, without one, to the Lua function.
 * After uninstall the same callbacks find null there and call the wildcard handlers instead. The
 * space holds no reference to the proxy, so it has to be kept alive from install until uninstall
 * or until another proxy takes over the pair.
 */
#include "CCPhysicsCollisionProxy.h"

#include "CCLuaEngine.h"
#include "CCPhysicsCollisionEvent.h"
#include "CCPhysicsWorld.h"
#include "CCScriptSupport.h"
#include "ChipmunkAdapter.h"

namespace cocos2d {

namespace {

// The class has two bases, so userData must hold exactly a CCPhysicsCollisionProxy pointer, as
// install stores it; a base pointer passed through void* could be off by the base's offset.
CCPhysicsCollisionProxy* proxyOf(cpDataPointer data) { return static_cast<CCPhysicsCollisionProxy*>(data); }

// Runs one report through the proxy: the event lives for the callback
// only (its arbiter is then forgotten), the proxy and its world for as
// long as the script runs.
template <class Report>
auto report(cpArbiter* arbiter, cpDataPointer data, Report call) {
  CCPhysicsCollisionProxy* proxy = proxyOf(data);
  proxy->retain();
  CCPhysicsCollisionEvent* event =
      CCPhysicsCollisionEvent::create(proxy->getWorld(), arbiter, proxy->getCollisionTypeA());
  event->retain();
  auto result = call(proxy, event);
  // A script may have kept the event beyond the callback, while chipmunk's arbiter is valid only
  // during it, so the link is cut before our reference goes.
  event->invalidate();
  event->release();
  proxy->release();
  return result;
}

// A pair without a listener behaves as chipmunk's default does.
cpBool beginCallback(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
  if (data == nullptr) return cpArbiterCallWildcardBeginA(arbiter, space) && cpArbiterCallWildcardBeginB(arbiter, space);
  return report(arbiter, data, [](CCPhysicsCollisionProxy* p, CCPhysicsCollisionEvent* e) { return p->begin(e); });
}

// Chipmunk asks this in each step while the shapes touch, and false drops the contact for that
// step only; false from begin drops it until the shapes separate.
cpBool preSolveCallback(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
  if (data == nullptr)
    return cpArbiterCallWildcardPreSolveA(arbiter, space) && cpArbiterCallWildcardPreSolveB(arbiter, space);
  return report(arbiter, data, [](CCPhysicsCollisionProxy* p, CCPhysicsCollisionEvent* e) { return p->preSolve(e); });
}

void postSolveCallback(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
  if (data == nullptr) {
    cpArbiterCallWildcardPostSolveA(arbiter, space);
    cpArbiterCallWildcardPostSolveB(arbiter, space);
    return;
  }
  // The dummy 0 gives report a value to store and return; a void lambda would not compile there.
  report(arbiter, data, [](CCPhysicsCollisionProxy* p, CCPhysicsCollisionEvent* e) {
    p->postSolve(e);
    return 0;
  });
}

// Chipmunk also reports this when a touching shape is removed, so the listener can run outside a
// step.
void separateCallback(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
  if (data == nullptr) {
    cpArbiterCallWildcardSeparateA(arbiter, space);
    cpArbiterCallWildcardSeparateB(arbiter, space);
    return;
  }
  report(arbiter, data, [](CCPhysicsCollisionProxy* p, CCPhysicsCollisionEvent* e) {
    p->separate(e);
    return 0;
  });
}

// Chipmunk keeps one handler per pair and returns the existing one when asked again, so this
// serves as both lookup and creation. It offers no call to remove a handler, which is why
// uninstall only clears userData.
cpCollisionHandler* handlerOf(cpSpace* space, int typeA, int typeB) {
  cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, physics_adapter::toCollisionType(typeA),
                                                           physics_adapter::toCollisionType(typeB));
  handler->beginFunc = beginCallback;
  handler->preSolveFunc = preSolveCallback;
  handler->postSolveFunc = postSolveCallback;
  handler->separateFunc = separateCallback;
  return handler;
}

}  // namespace

// World and delegate are stored without a retain, so both must outlive the proxy's use. The two
// creators set either a delegate or a script handler, and handler 0 means there is no script
// function.
CCPhysicsCollisionProxy::CCPhysicsCollisionProxy(CCPhysicsWorld* world, CCPhysicsCollisionDelegate* delegate,
                                                 int handler, int typeA, int typeB)
    : m_world(world), m_delegate(delegate), m_handler(handler), m_typeA(typeA), m_typeB(typeB) {}

CCPhysicsCollisionProxy* CCPhysicsCollisionProxy::createWithScriptHandler(CCPhysicsWorld* world, int handler,
                                                                          int collisionTypeA, int collisionTypeB) {
  CCPhysicsCollisionProxy* proxy =
      new CCPhysicsCollisionProxy(world, nullptr, handler, collisionTypeA, collisionTypeB);
  proxy->autorelease();
  return proxy;
}

CCPhysicsCollisionProxy* CCPhysicsCollisionProxy::createWithDelegate(CCPhysicsWorld* world,
                                                                     CCPhysicsCollisionDelegate* delegate,
                                                                     int collisionTypeA, int collisionTypeB) {
  CCPhysicsCollisionProxy* proxy = new CCPhysicsCollisionProxy(world, delegate, 0, collisionTypeA, collisionTypeB);
  proxy->autorelease();
  return proxy;
}

CCPhysicsCollisionProxy::~CCPhysicsCollisionProxy() {
  // Delegate proxies have no script reference to give back. For the others the engine may already
  // be gone at shutdown, hence the null check.
  if (m_handler == 0) return;
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  if (engine != nullptr) engine->removeScriptHandler(m_handler);
}

// A second proxy installed for the same pair replaces the first. The destructor does not clear
// this pointer, so uninstall has to come before the last release.
void CCPhysicsCollisionProxy::install(cpSpace* space) { handlerOf(space, m_typeA, m_typeB)->userData = this; }

void CCPhysicsCollisionProxy::uninstall(cpSpace* space, int collisionTypeA, int collisionTypeB) {
  handlerOf(space, collisionTypeA, collisionTypeB)->userData = nullptr;
}

int CCPhysicsCollisionProxy::callScript(const char* eventName, CCPhysicsCollisionEvent* event) {
  CCLuaEngine* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
  // Without a Lua engine or a script function the result is 0, which begin and preSolve turn into
  // false, so the contact is dropped.
  if (engine == nullptr || m_handler == 0) return 0;
  CCLuaStack* stack = engine->getLuaStack();
  stack->pushString(eventName);
  stack->pushCCObject(event, "CCPhysicsCollisionEvent");
  // The 2 is the number of arguments pushed above, and their order is the order in which the
  // function receives them.
  return stack->executeFunctionByHandler(m_handler, 2);
}

bool CCPhysicsCollisionProxy::begin(CCPhysicsCollisionEvent* event) {
  if (m_delegate != nullptr) return m_delegate->begin(event);
  return callScript("begin", event) != 0;
}

bool CCPhysicsCollisionProxy::preSolve(CCPhysicsCollisionEvent* event) {
  if (m_delegate != nullptr) return m_delegate->preSolve(event);
  return callScript("preSolve", event) != 0;
}

void CCPhysicsCollisionProxy::postSolve(CCPhysicsCollisionEvent* event) {
  if (m_delegate != nullptr) {
    m_delegate->postSolve(event);
    return;
  }
  callScript("postSolve", event);
}

void CCPhysicsCollisionProxy::separate(CCPhysicsCollisionEvent* event) {
  if (m_delegate != nullptr) {
    m_delegate->separate(event);
    return;
  }
  callScript("separate", event);
}

}  // namespace cocos2d

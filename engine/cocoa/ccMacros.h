// Small macros of the engine idiom: namespaces, safe release and delete,
// two-phase creation, synthesized properties, assertions and angle helpers.
// Kept as macros because engine-style classes and their script bindings are
// written against exactly these names.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Expands at the place of use into release statements, class members, checks and small
// calculations. Arguments are pasted as text, so one that appears several times in a body can be
// evaluated several times and should have no side effects. The property macros write members into
// a class body and leave the access level at public. NS_CC_BEGIN opens a brace that NS_CC_END has
// to close.
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d
#define CC_DLL

#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

// delete accepts null, so no test is needed. p must be assignable, and do/while (0) makes the body
// one statement that fits an if without braces.
#define CC_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
// Only for memory from new[]; mixing the array and single forms is undefined.
#define CC_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
#define CC_SAFE_FREE(p) do { if (p) { free(p); (p) = nullptr; } } while (0)
// p keeps its old address, which may now belong to a destroyed object, so it suits pointers that
// are not read again.
#define CC_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
#define CC_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define CC_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)
// Has no do/while wrapper, since break would then leave that inner loop instead of the caller's.
// An else placed after it binds to this if.
#define CC_BREAK_IF(cond) if (cond) break

namespace cocos2d {
// Reports a failed engine assertion on standard error. It never stops the
// process: script input can reach these checks, and every caller handles the
// fault after reporting it.
void ccAssertFailed(const char* expr, const char* msg, const char* file, int line);
// Draw calls of the current frame, counted by everything that issues one.
extern unsigned int g_uNumberOfDraws;
}  // namespace cocos2d

// cond is evaluated once, and msg only on failure. As execution goes on, callers test the
// condition again where it matters, as CCObject::release() does with a zero count.
#define CCAssert(cond, msg) \
  do { if (!(cond)) ::cocos2d::ccAssertFailed(#cond, (msg), __FILE__, __LINE__); } while (0)

#define CC_INCREMENT_GL_DRAWS(n) (::cocos2d::g_uNumberOfDraws += (n))

// create() for classes whose init() takes no argument.
#define CREATE_FUNC(__TYPE__)                   \
  static __TYPE__* create() {                   \
    __TYPE__* pRet = new __TYPE__();            \
    if (pRet->init()) {                         \
      pRet->autorelease();                      \
      return pRet;                              \
    }                                           \
    delete pRet;                                \
    return nullptr;                             \
  }

// A pointer is stored without a retain, so something else has to keep its object alive.
#define CC_SYNTHESIZE(varType, varName, funName)                      \
 protected:                                                           \
  varType varName;                                                    \
 public:                                                              \
  virtual varType get##funName(void) const { return varName; }        \
  virtual void set##funName(varType var) { varName = var; }

#define CC_SYNTHESIZE_READONLY(varType, varName, funName)             \
 protected:                                                           \
  varType varName;                                                    \
 public:                                                              \
  virtual varType get##funName(void) const { return varName; }

// Avoids copying larger types on each call; the getter's reference is valid only as long as the
// object and shows later changes.
#define CC_SYNTHESIZE_PASS_BY_REF(varType, varName, funName)          \
 protected:                                                           \
  varType varName;                                                    \
 public:                                                              \
  virtual const varType& get##funName(void) const { return varName; } \
  virtual void set##funName(const varType& var) { varName = var; }

// Holds one reference to the value. Retaining first keeps var alive if the old value held its last
// reference. varName has to start as null, because the first set compares and releases what it
// finds there, and the class has to release the final value in its destructor.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName)               \
 private:                                                             \
  varType varName;                                                    \
 public:                                                              \
  virtual varType get##funName(void) const { return varName; }        \
  virtual void set##funName(varType var) {                            \
    if (varName != var) {                                             \
      CC_SAFE_RETAIN(var);                                            \
      CC_SAFE_RELEASE(varName);                                       \
      varName = var;                                                  \
    }                                                                 \
  }

// Only declares the accessors; the class has to define both. Unlike in CC_SYNTHESIZE, the getter
// is not const, so a const object cannot call it.
#define CC_PROPERTY(varType, varName, funName) \
 protected:                                    \
  varType varName;                             \
 public:                                       \
  virtual varType get##funName(void);          \
  virtual void set##funName(varType var);

#define CC_PROPERTY_READONLY(varType, varName, funName) \
 protected:                                             \
  varType varName;                                      \
 public:                                                \
  virtual varType get##funName(void);

#define CC_PROPERTY_PASS_BY_REF(varType, varName, funName) \
 protected:                                                \
  varType varName;                                         \
 public:                                                   \
  virtual const varType& get##funName(void);               \
  virtual void set##funName(const varType& var);

// 180 gives about 3.14159; the f suffix keeps a float argument in float arithmetic.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)
// Both ends can occur: rand() at 0 gives -1 and at RAND_MAX gives 1.
#define CCRANDOM_MINUS1_1() ((2.0f * ((float)rand() / RAND_MAX)) - 1.0f)
// 1 is included, so multiplying by n and truncating can yield n itself, one past the last index of
// n items.
#define CCRANDOM_0_1() ((float)rand() / RAND_MAX)
// Neither x nor y may be called temp, because the inner variable would hide it.
#define CC_SWAP(x, y, type) do { type temp = (x); (x) = (y); (y) = temp; } while (0)
// CCPoint::getAngle() has the same number as a literal, so a change here does not reach it.
#define FLT_EPSILON_CC 1.192092896e-07F

// The content scale factor comes from the director; kept as a macro so that
// headers using it do not need the director's declaration.
#define CC_CONTENT_SCALE_FACTOR() ::cocos2d::CCDirector::sharedDirector()->getContentScaleFactor()
#define CC_RECT_PIXELS_TO_POINTS(__rect_in_pixels__) \
  ::cocos2d::CCRectMake((__rect_in_pixels__).origin.x / CC_CONTENT_SCALE_FACTOR(), (__rect_in_pixels__).origin.y / CC_CONTENT_SCALE_FACTOR(), \
                        (__rect_in_pixels__).size.width / CC_CONTENT_SCALE_FACTOR(), (__rect_in_pixels__).size.height / CC_CONTENT_SCALE_FACTOR())
#define CC_RECT_POINTS_TO_PIXELS(__rect_in_points_points__) \
  ::cocos2d::CCRectMake((__rect_in_points_points__).origin.x * CC_CONTENT_SCALE_FACTOR(), (__rect_in_points_points__).origin.y * CC_CONTENT_SCALE_FACTOR(), \
                        (__rect_in_points_points__).size.width * CC_CONTENT_SCALE_FACTOR(), (__rect_in_points_points__).size.height * CC_CONTENT_SCALE_FACTOR())
#define CC_POINT_PIXELS_TO_POINTS(__pixels__) \
  ::cocos2d::CCPointMake((__pixels__).x / CC_CONTENT_SCALE_FACTOR(), (__pixels__).y / CC_CONTENT_SCALE_FACTOR())
#define CC_POINT_POINTS_TO_PIXELS(__points__) \
  ::cocos2d::CCPointMake((__points__).x * CC_CONTENT_SCALE_FACTOR(), (__points__).y * CC_CONTENT_SCALE_FACTOR())
#define CC_SIZE_PIXELS_TO_POINTS(__size_in_pixels__) \
  ::cocos2d::CCSizeMake((__size_in_pixels__).width / CC_CONTENT_SCALE_FACTOR(), (__size_in_pixels__).height / CC_CONTENT_SCALE_FACTOR())
#define CC_SIZE_POINTS_TO_PIXELS(__size_in_points__) \
  ::cocos2d::CCSizeMake((__size_in_points__).width * CC_CONTENT_SCALE_FACTOR(), (__size_in_points__).height * CC_CONTENT_SCALE_FACTOR())

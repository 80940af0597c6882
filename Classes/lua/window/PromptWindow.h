// The small prompt window that follows the mouse cursor (or stays at a
// fixed screen point) over the game window. Its rules live here; the window
// itself is a Surface, made on first need: an undecorated, fully transparent
// SDL window in the program, a recording stand-in in tests.
#pragma once

#include <functional>
#include <memory>

enum { PWP_FOLLOW_CURSOR = 0, PWP_ABSOLUTE = 1 };

class PromptWindow {
 public:
  struct Surface {
    virtual ~Surface() = default;
    virtual void moveTo(int x, int y) = 0;
    virtual void resize(int width, int height) = 0;
    virtual void show() = 0;
    // Starts (or restarts) the 16 ms follow timer, or stops it.
    virtual void setTimerRunning(bool running) = 0;
    // The cursor's screen position; false when it cannot be read.
    virtual bool cursor(int& x, int& y) = 0;
  };
  typedef std::function<std::unique_ptr<Surface>()> SurfaceFactory;

  // The process's prompt window, or null before its first use.
  static PromptWindow* existing();
  // Creates it on first use.
  static PromptWindow& shared();
  // Tests make their own surfaces; resets the shared window and the remembered cursor.
  static void useSurfaceFactory(SurfaceFactory factory);

  void place(int x, int y, int mode, int limitLeft, int limitTop, unsigned int limitWidth, unsigned int limitHeight);
  void setVisible(bool visible);
  // One timer tick: follows the cursor when it moved since the last tick.
  void tick();

  bool visible() const { return m_visible; }
  int mode() const { return m_mode; }

 private:
  explicit PromptWindow(std::unique_ptr<Surface> surface) : m_surface(std::move(surface)) {}
  void followCursor(int x, int y);
  void hide();

  std::unique_ptr<Surface> m_surface;
  int m_offsetX = 10;
  int m_offsetY = 10;
  int m_mode = PWP_FOLLOW_CURSOR;
  int m_limitLeft = 0;
  int m_limitTop = 0;
  unsigned int m_limitWidth = 0;
  unsigned int m_limitHeight = 0;
  bool m_visible = false;
};

// The script functions.
void setPromptWndPosLua(int x, int y, int mode, int limitLeft, int limitTop, int limitWidth, int limitHeight);
void setPromptWndVisibleLua(bool visible);
namespace cocos2d {
class CCNode;
}
// The node is not drawn anywhere: the prompt window shows no content.
void updatePromptWndLua(cocos2d::CCNode* node);

// The compatibility download's window: a 400 x 165 window with a status text,
// a progress bar (0..1000) and one button ("取消", "完成" once the transfer
// has ended), drawn with cairo and pango into an SDL software renderer. The
// worker thread only stores numbers and posts events; the window never
// waits on it except when the button is pressed.
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <string>

#include "CompatibilityDownload.h"
#include "ExeDirectory.h"
#include "ProgramLaunch.h"

namespace {

// The window size in pixels; the rectangles below are fixed positions within it.
const int kWidth = 400;
const int kHeight = 165;
// Serves both for drawing and for the hit test of mouse clicks.
const SDL_Rect kButton = {170, 90, 60, 30};
const SDL_Rect kText = {0, 10, 400, 40};
const SDL_Rect kBar = {10, 50, 375, 30};

// Read and changed on the window's thread only, so it needs no lock.
struct WindowState {
    std::string text = "正在下载中...\n 00/00";
    std::string caption = "取消";
    int position = 0;  // 0..1000
};

void drawText(cairo_t* cr, const std::string& text, const SDL_Rect& box) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("微软雅黑");
    // The size is absolute, so it does not depend on the screen's DPI: 20 * 0.75 gives 15 pixels,
    // in Pango's scaled units.
    pango_font_description_set_absolute_size(font, 20 * PANGO_SCALE * 0.75);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_width(layout, box.w * PANGO_SCALE);
    pango_layout_set_text(layout, text.c_str(), -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Pango centres the lines horizontally within the width set above; the vertical centring is
    // done here. In kText a layout 36 pixels high starts at 10 + (40 - 36) / 2 = 12. A layout
    // taller than its box sticks out equally above and below.
    cairo_move_to(cr, box.x, box.y + (box.h - height) / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Repaints the whole window from the state, so it can be called at any time and needs nothing from
// the previous frame.
void drawWindow(SDL_Renderer* renderer, const WindowState& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawText(cr, state.text, kText);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_rectangle(cr, kBar.x, kBar.y, kBar.w, kBar.h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.6, 0.2);
    // Position 500 fills 187.5 of the 375 pixels.
    cairo_rectangle(cr, kBar.x, kBar.y, kBar.w * state.position / 1000.0, kBar.h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_rectangle(cr, kButton.x, kButton.y, kButton.w, kButton.h);
    // Keeps the rectangle as the current path so that the stroke below can outline it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_stroke(cr);
    drawText(cr, state.caption, kButton);
    // Cairo must finish pending drawing before its pixels are read directly.
    cairo_surface_flush(surface);
    // ARGB8888 has the same layout as cairo's ARGB32. Cairo stores colours premultiplied by alpha,
    // which makes no difference here because the white paint leaves the image opaque. If no
    // texture can be made, this frame is skipped and the cairo objects are still freed.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_DestroyTexture(texture);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

void runCompatibilityDownload() {
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* window = SDL_CreateWindow("正在下载旧显卡兼容文件...", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    // Without a renderer the function returns before any transfer starts.
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        return;
    }
    // Reserves two consecutive event types and returns the first, hence the + 1 below.
    const Uint32 progressEvent = SDL_RegisterEvents(2);
    const Uint32 endedEvent = progressEvent + 1;
    // Written by the worker and read by the loop below. The callbacks hold references to them, so
    // they are declared before the downloader and outlive it.
    std::atomic<int64_t> total{0}, received{0};
    const std::string tempPath = getExeDirectory() + "/opengl32.tmp";
    CompatibilityDownloader downloader(compatibilityPackageUrl(), tempPath);
    // SDL_PushEvent may be called from any thread and copies the event, so a local one is enough.
    auto post = [](Uint32 type) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        SDL_PushEvent(&event);
    };
    downloader.start(
        [&](int64_t t, int64_t r) {
            // The event carries no numbers: they are stored first, then the loop is woken and
            // reads the newest values, even when several events are queued.
            total = t;
            received = r;
            post(progressEvent);
        },
        [&](bool) { post(endedEvent); });

    WindowState state;
    ProgressThrottle throttle;
    bool pressed = false;
    bool closed = false;
    drawWindow(renderer, state);
    while (!pressed && !closed) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 200)) continue;
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            closed = true;
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            SDL_Point point = {event.button.x, event.button.y};
            // Releasing the left button inside counts, wherever it was pressed: x from 170 to 229,
            // y from 90 to 119. During the transfer this cancels it.
            pressed = SDL_PointInRect(&point, &kButton);
        } else if (event.type == progressEvent) {
            const int64_t t = total, r = received;
            if (throttle.accept(SDL_GetTicks(), t, r)) {
                // accept has already refused a total of 0, so the division is defined. 1572864 of
                // 3145728 bytes gives 500; multiplying first in 64 bits keeps the fraction.
                state.position = static_cast<int>(r * 1000 / t);
                state.text = r == t ? downloadedText(r, t) : downloadingText(r, t);
                drawWindow(renderer, state);
            }
        } else if (event.type == endedEvent) {
            state.caption = "完成";
            drawWindow(renderer, state);
            // A finished transfer presses the button itself; a failed one
            // waits for the player to read the state and press "完成".
            if (downloader.succeeded()) pressed = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // The system may have lost the window's contents, so they are drawn again from the
            // state.
            drawWindow(renderer, state);
        }
    }
    // Joins the worker and closes the file before it is hashed or deleted below.
    downloader.stop();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    PackageRunEffects effects;
    effects.runPackage = [](const std::string& path) { return runProgramAndWait({path, "-y", "-aos"}); };
    effects.relaunch = [] { relaunchSelf(); };
    // Closing the window leaves pressed false, so even a completed package is not run and its file
    // is just removed. A cancelled or failed transfer is turned away by succeeded().
    finishCompatibilityDownload(pressed && downloader.succeeded(), tempPath, compatibilityPackageSha256(), effects);
}

/*
 * Joins SDL's window to the stage through two frame clock listeners. A step polls SDL into a
 * queue, deals with a close request and ticks the clock; the Events listener then empties the
 * queue into the stage, and the Render listener draws the stage in memory, copies what changed to
 * a texture and shows it. Both listeners work on the same Impl, whose destructor takes them off
 * the clock before it frees the SDL objects. open must succeed before run, which repeats step and
 * pace until running is cleared.
 */
#include "platform/window/WindowHost.hpp"

#include <SDL.h>

#include <deque>
#include <map>

#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/window/Desktop.hpp"

namespace platform {

// Touch and mouse: SDL turns touches into synthetic mouse events (and can turn
// mouse clicks into touches). We take touches only as touch events: the stage
// makes the pointer events of the primary finger itself, so the synthetic
// mouse events (which == SDL_TOUCH_MOUSEID) are dropped, and mouse-made
// touches are switched off (SDL_HINT_MOUSE_TOUCH_EVENTS = 0). A real mouse
// produces pointer events only, never touch events.
struct WindowHost::Impl {
    std::shared_ptr<Stage> stage;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The size the texture was made with; present makes a new one when the frame's size differs.
    int texW = 0, texH = 0;
    std::uint64_t uploadedFrames = 0;  // the renderer's count of frames drawn at the last upload
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* hand = nullptr;
    bool handShown = false;
    bool running = false;
    bool closeRequested = false;
    // When the next frame is due, in performance counter ticks; 0 until pace first runs.
    Uint64 nextFrame = 0;
    // Asks present to show the frame again although the stage drew nothing new, as after a resize
    // or an uncovered window.
    bool needPresent = true;
    std::deque<SDL_Event> queue;
    // SDL's finger ids mapped to the small numbers the stage gets. An entry lives from finger down
    // to finger up, and nextFinger only grows, so a later touch gets a fresh number even if SDL
    // uses its id again.
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 1;
    Renderer frameRenderer;
    FrameClock::ListenerId eventsId = 0, renderId = 0;
    bool desktopInstalled = false;

    // Also cleans up after an open that failed halfway, hence the null checks. The headless
    // desktop returns and the listeners go first, since they reach SDL or this object. The texture
    // goes before its renderer and the renderer before its window. Without a window there is no
    // video subsystem left to quit: open has already done so, or never started it.
    ~Impl() {
        if (desktopInstalled) Desktop::install(nullptr);
        FrameClock::instance().removeListener(eventsId);
        FrameClock::instance().removeListener(renderId);
        if (stage) stage->onSoftKeyboard = nullptr;
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (arrow) SDL_FreeCursor(arrow);
        if (hand) SDL_FreeCursor(hand);
        if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The stage is sized in window units and the scale carries the device pixels: a window 800
    // wide with an output 1600 wide gives 800 and a scale of 2. A window of no width keeps the
    // scale at 1 instead of dividing by zero.
    void updateSizes() {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        stage->setContentScale(ww > 0 ? double(ow) / ww : 1.0);
        stage->setSize(ww, wh);
        needPresent = true;
    }

    // Events wait in the queue until the clock's Events phase, so that the stage gets its input
    // inside a tick. A quit request is kept apart, because step answers it before the tick.
    void pollInto() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closeRequested = true;
            else queue.push_back(e);
        }
    }

    // Only a finger down creates a number. A move or lift of a finger not on record gives -1 and
    // is dropped by the caller, so the stage sees no touch without a beginning.
    int fingerId(SDL_FingerID f, bool create) {
        auto it = fingers.find(f);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        return fingers[f] = nextFinger++;
    }

    void handle(const SDL_Event& e) {
        Stage& s = *stage;
        switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) s.pointerMove(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) s.pointerDown(e.button.x, e.button.y);
            else if (e.button.button == SDL_BUTTON_RIGHT) s.secondaryPointerDown(e.button.x, e.button.y, Stage::kRightButton);
            else if (e.button.button == SDL_BUTTON_MIDDLE) s.secondaryPointerDown(e.button.x, e.button.y, Stage::kMiddleButton);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) s.pointerUp(e.button.x, e.button.y);
            else if (e.button.button == SDL_BUTTON_RIGHT) s.secondaryPointerUp(e.button.x, e.button.y, Stage::kRightButton);
            else if (e.button.button == SDL_BUTTON_MIDDLE) s.secondaryPointerUp(e.button.x, e.button.y, Stage::kMiddleButton);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                // A flipped wheel reports the opposite sign, so 1 becomes -1 and the stage gets
                // one direction for both kinds.
                int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                s.wheel(s.mouseX(), s.mouseY(), dy);
            }
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window: 0.5 on a stage 800 wide is
            // 400.
            s.touchBegin(fingerId(e.tfinger.fingerId, true), e.tfinger.x * s.stageWidth(), e.tfinger.y * s.stageHeight());
            break;
        case SDL_FINGERMOTION:
            if (int id = fingerId(e.tfinger.fingerId, false); id >= 0)
                s.touchMove(id, e.tfinger.x * s.stageWidth(), e.tfinger.y * s.stageHeight());
            break;
        case SDL_FINGERUP:
            if (int id = fingerId(e.tfinger.fingerId, false); id >= 0) {
                // Forgotten before the stage is told; id is a copy and stays good for the call.
                fingers.erase(e.tfinger.fingerId);
                s.touchEnd(id, e.tfinger.x * s.stageWidth(), e.tfinger.y * s.stageHeight());
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = keyCodeFromSdl(e.key.keysym.sym);
            if (!code) break;
            SDL_Keymod m = SDL_Keymod(e.key.keysym.mod);
            // The character is the plain key's, whatever the modifiers: Shift with A still gives
            // 97, the code of "a". Keys outside 32 to 126 give 0. Typed text, with case and layout
            // applied, comes by SDL_TEXTINPUT instead.
            std::uint32_t ch = (e.key.keysym.sym >= 32 && e.key.keysym.sym < 127) ? std::uint32_t(e.key.keysym.sym) : 0;
            if (e.type == SDL_KEYDOWN)
                s.keyDown(code, ch, m & KMOD_CTRL, m & KMOD_SHIFT, m & KMOD_ALT);
            else
                s.keyUp(code, ch, m & KMOD_CTRL, m & KMOD_SHIFT, m & KMOD_ALT);
            break;
        }
        case SDL_TEXTINPUT: s.textInput(e.text.text); break;
        case SDL_WINDOWEVENT: windowEvent(e.window.event); break;
        default: break;
        }
    }

    // Size changes and exposure are settled here and return at once; focus and visibility changes
    // leave the switch with a type and go to the stage as an event.
    void windowEvent(Uint8 what) {
        const char* type = nullptr;
        switch (what) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: updateSizes(); return;
        case SDL_WINDOWEVENT_EXPOSED: needPresent = true; return;
        case SDL_WINDOWEVENT_FOCUS_LOST: type = EventType::Deactivate; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: type = EventType::Activate; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: type = EventType::WindowHidden; break;
        // A restore also follows a maximised window's return to its size: the stage's
        // listeners take a shown window that was not hidden as nothing new.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: type = EventType::WindowShown; break;
        default: return;
        }
        Event ev(type);
        stage->dispatchEvent(ev);
    }

    // Draws the stage and shows the result, but skips the upload and the present when nothing was
    // drawn and nobody asked for a repeat. The cursor is brought up to date before that check, as
    // it can change while the picture stays the same.
    void present() {
        bool drawn = frameRenderer.renderStage(*stage);
        updateCursor();
        if (!drawn && !needPresent) return;
        needPresent = false;
        const BitmapData& f = frameRenderer.frame();
        if (f.disposed()) return;
        bool fresh = false;
        if (!texture || texW != f.width() || texH != f.height()) {
            if (texture) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, f.width(), f.height());
            texW = f.width(), texH = f.height();
            if (!texture) return;
            // The frame replaces what lies beneath it, so its alpha must not mix it with the
            // cleared background.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            // A new texture has no defined content, so upload must fill it whole whatever the
            // frame counts say.
            fresh = true;
        }
        upload(f, fresh);
        // The whole window is composed again even after a partial upload, because SDL does not
        // promise that the back buffer survives a present.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // Brings the texture up to the frame: only the regions drawn again when it holds the frame
    // before (the frame's upload is a large part of a frame's cost in a big window), nothing
    // when it holds this one already.
    void upload(const BitmapData& f, bool fresh) {
        // With 7 as the last uploaded count, a count of 7 uploads nothing, 8 uploads the redrawn
        // regions, and 9 uploads the whole frame, since the regions of frame 8 were never copied.
        const std::uint64_t drawnNow = frameRenderer.framesDrawn();
        if (!fresh && uploadedFrames == drawnNow) return;
        if (!fresh && uploadedFrames + 1 == drawnNow && !frameRenderer.lastFrameWhole()) {
            for (const PixelBox& b : frameRenderer.lastRedrawn()) {
                // x1 and y1 lie just outside the box: x0 = 10 and x1 = 30 make a width of 20.
                const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
                // The source starts at the box's first pixel, while the pitch stays that of a full
                // frame row. In a frame 800 wide, x0 = 10 and y0 = 2 start at pixel 1610, and each
                // next row lies 3200 bytes on.
                SDL_UpdateTexture(texture, &r, f.data() + std::size_t(b.y0) * std::size_t(f.width()) + std::size_t(b.x0),
                                  f.width() * 4);
            }
        } else {
            SDL_UpdateTexture(texture, nullptr, f.data(), f.width() * 4);
        }
        uploadedFrames = drawnNow;
    }

    void updateCursor() {
        bool want = stage->handCursor();
        if (want == handShown) return;
        handShown = want;
        SDL_SetCursor(want ? hand : arrow);
    }
};

WindowHost::WindowHost(std::shared_ptr<Stage> stage) : impl_(std::make_unique<Impl>()) { impl_->stage = std::move(stage); }
WindowHost::~WindowHost() = default;

// Builds up in the order of need: hints before SDL starts, then window, renderer, stage settings
// and listeners. A failure before the window exists quits the video subsystem here; a missing
// renderer leaves the window to the destructor.
bool WindowHost::open(const Options& o) {
    Impl& im = *impl_;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The synthetic mouse events stay on; handle tells them by their mouse id and drops them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Every frame is drawn in memory and SDL only shows it: the window's own surface does
    // that without a GL context, whose set-up (a fifth of a second on a software GL, as on a
    // display without a GPU) and first present buy nothing for one copy a frame. At default
    // priority, so SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment
    // still choose another way.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        trace(std::string("WindowHost: no display: ") + SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    im.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!im.window) {
        trace(std::string("WindowHost: could not open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Tried with vertical sync first; the software renderer without it is the fallback.
    im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
    if (!im.renderer) {
        trace(std::string("WindowHost: no renderer: ") + SDL_GetError());
        return false;
    }
    im.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    im.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    im.stage->setMaxTouchPoints(SDL_GetNumTouchDevices() > 0 ? 10 : 0);
    im.stage->onSoftKeyboard = [](bool show) {
        if (show) SDL_StartTextInput();
        else SDL_StopTextInput();
    };
    // Desktop keyboards type into focused fields without an on-screen keyboard.
    SDL_StartTextInput();
    Desktop::install(Desktop::sdl());
    im.desktopInstalled = true;
    // Comes before the listeners, so that the first frame is already drawn at the window's real
    // size.
    im.updateSizes();
    FrameClock& clock = FrameClock::instance();
    // The reference stays good because the host cannot be copied and its destructor removes the
    // listener before Impl goes.
    im.eventsId = clock.addListener(FrameClock::Phase::Events, [&im] {
        while (!im.queue.empty()) {
            SDL_Event e = im.queue.front();
            // Off the queue before it is handled, so that the queue is in order if handling adds
            // events; the loop takes those too.
            im.queue.pop_front();
            im.handle(e);
        }
    });
    im.renderId = clock.addListener(FrameClock::Phase::Render, [&im] { im.present(); });
    return true;
}

void WindowHost::step() {
    impl_->pollInto();
    if (impl_->closeRequested) {
        // Cleared first, so that one press of the close button makes one call. The tick below
        // still runs in this step, even when the loop is about to end.
        impl_->closeRequested = false;
        if (onCloseRequested) onCloseRequested();
        else impl_->running = false;
    }
    FrameClock::instance().tick();
}

// Due times add up from the one before, not from now, so small oversleeps do not slow the average
// rate. A frame of 40 ms at 1,000,000 ticks a second moves the due time by 40,000. A frame late by
// less than a second just skips the wait and lets the next ones catch up.
void WindowHost::pace() {
    Impl& im = *impl_;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (im.nextFrame == 0) im.nextFrame = now;
    im.nextFrame += Uint64(FrameClock::instance().frameDurationMs() / 1000.0 * double(freq));
    if (now < im.nextFrame) SDL_Delay(Uint32(double(im.nextFrame - now) * 1000.0 / double(freq)));
    else if (now - im.nextFrame > freq) im.nextFrame = now;  // far behind (a debugger stop): do not race to catch up
}

// Returns 1 at once when there is no window. running is set here, so a quit called before run does
// not stop it; one called during a step ends the loop after that step's pace.
int WindowHost::run() {
    Impl& im = *impl_;
    if (!im.window) return 1;
    im.running = true;
    while (im.running) {
        step();
        pace();
    }
    return 0;
}

void WindowHost::quit() { impl_->running = false; }

int WindowHost::screenDpi() const {
    if (!impl_->window) return 0;
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) return 0;
    // Rounds to the nearest whole number: 96.6 gives 97.
    return static_cast<int>(ddpi + 0.5f);
}

std::string WindowHost::rendererName() const {
    SDL_RendererInfo info{};
    if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return "";
    return info.name;
}

std::shared_ptr<BitmapData> WindowHost::shownPixels() const {
    Impl& im = *impl_;
    if (!im.renderer || !im.texture) return nullptr;
    auto out = BitmapData::create(im.texW, im.texH, false, 0);
    // Drawn again before reading, since the back buffer is not defined after a present.
    SDL_RenderClear(im.renderer);
    SDL_RenderCopy(im.renderer, im.texture, nullptr, nullptr);
    if (out->disposed() ||
        SDL_RenderReadPixels(im.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out->data(), im.texW * 4) != 0)
        return nullptr;
    out->touch();
    return out;
}

// Takes the frame from memory, not from the window, so it needs no SDL call.
bool WindowHost::saveScreenshot(const std::string& path) const {
    const BitmapData& f = impl_->frameRenderer.frame();
    if (f.disposed() || f.width() <= 0 || f.height() <= 0) return false;
    return saveImagePng(f, path);
}

}  // namespace platform

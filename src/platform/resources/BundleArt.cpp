#include "platform/resources/BundleArt.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/resources/ClipData.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "platform/text/TextField.hpp"

namespace platform {
namespace {

// Vector art is drawn at twice its size and shown at half, so that it stays crisp when
// the board zooms in; art so large that twice its size would pass kMaxOversampledPixels
// (board backgrounds, drawn once into the board's own picture) is drawn at its own size.
constexpr double kOversample = 2.0;
constexpr double kMaxOversampledPixels = 1024.0 * 1024.0;
// Rasters of more pixels than this are not kept once nothing shows them.
constexpr double kMaxKeptPixels = 256.0 * 256.0;

// The intrinsic size of a vector symbol in pixels (0 x 0 when it has none or is not one).
void vectorArtSize(const ResourceRegistry& registry, const std::string& name, double& w, double& h) {
    w = h = 0;
    const auto* symbol = registry.findSymbol(name);
    if (!symbol || symbol->kind != ResourceKind::VectorArt) return;
    RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(symbol->bytes->data()),
                                                symbol->bytes->size(), nullptr);
    if (!svg) return;
    gdouble sw = 0, sh = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(svg, &sw, &sh) && std::isfinite(sw) && std::isfinite(sh))
        w = sw, h = sh;
    g_object_unref(svg);
}

Matrix partMatrix(const PartPose& pose) {
    return Matrix::translation(pose.x, pose.y) * Matrix::rotationDegrees(pose.rotation) *
           Matrix::scaling(pose.scaleX, pose.scaleY);
}

std::uint32_t parseColour(const std::string& text, std::uint32_t fallback) {
    if (text.size() != 7 || text[0] != '#') return fallback;
    try {
        return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    } catch (const std::logic_error&) {
        return fallback;
    }
}

// A bitmap side for an SVG size from a bundle: clamped before it becomes an integer, so
// that an absurd, negative or non-finite size gives a bitmap of a size that exists.
int pixelSide(double size) {
    if (!std::isfinite(size) || size < 1) return 1;
    if (size >= BitmapData::kMaxSide) return BitmapData::kMaxSide;
    return static_cast<int>(std::ceil(size));
}

// Draws an SVG document of w x h, scaled by sx, sy, into the bitmap's own pixels: they are
// premultiplied native-endian ARGB in rows of exactly its width, as cairo lays out ARGB32 (a
// row of 4-byte pixels needs no padding), so no second picture of its size is held.
void renderSvgInto(RsvgHandle* svg, BitmapData& out, double sx, double sy, double w, double h) {
    if (out.disposed() || out.width() <= 0 || out.height() <= 0) return;
    const int stride = out.width() * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, out.width()) != stride) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                                   CAIRO_FORMAT_ARGB32, out.width(), out.height(), stride);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, sx, sy);
    RsvgRectangle viewport{0, 0, w, h};
    rsvg_handle_render_document(svg, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    out.touch();
}

// What stands between a clip and a symbol's art: it only places the art, so the pointer
// treats it as the art itself (a picture, not a target of its own).
class ArtHolder : public Sprite {
public:
    bool isInteractive() const override { return false; }
};

class Builder {
public:
    Builder(const ResourceRegistry& registry, ArtLibrary& library) : registry_(registry), library_(library) {}

    std::shared_ptr<DisplayObject> vectorArt(const std::string& name) {
        auto& cached = pixels_[name];
        std::shared_ptr<BitmapData> pixels = cached.pixels ? cached.pixels : cached.large.lock();
        if (!pixels) {
            if (!cached.sized) {
                double w = 0, h = 0;
                vectorArtSize(registry_, name, w, h);
                cached.scale = w * h * kOversample * kOversample > kMaxOversampledPixels ? 1.0 : kOversample;
                cached.sized = true;
            }
            pixels = rasterizeVectorArt(registry_, name, cached.scale);
            if (pixels) {
                pixels->markShared();
                // Large art (board backgrounds, a screen's or a mission's backdrop) lives only
                // while something shows it, and is drawn again from its vector art when it is
                // asked for next: a battle does not hold the art of the screens it released.
                // Small art (figure parts, particles, icons) comes and goes often and is kept.
                if (double(pixels->width()) * pixels->height() > kMaxKeptPixels) cached.large = pixels;
                else cached.pixels = pixels;
            }
        }
        // Every figure part and particle of one name shows the same pixels.
        auto bitmap = std::make_shared<Bitmap>(pixels ? pixels : BitmapData::create(1, 1), true);
        bitmap->scaleX = bitmap->scaleY = 1.0 / cached.scale;
        bitmap->name = name;
        return bitmap;
    }

    std::shared_ptr<DisplayObject> clip(const std::string& name) {
        // A clip whose parts name itself, directly or through other clips, would be built
        // without end: the inner occurrence becomes an empty clip.
        if (building_.count(name)) {
            trace("clip " + name + " contains itself through its parts; the inner one is left empty");
            return std::make_shared<MovieClip>();
        }
        building_.insert(name);
        struct Done {
            std::set<std::string>& set;
            const std::string& name;
            ~Done() { set.erase(name); }
        } done{building_, name};
        auto& data = clips_[name];
        if (!data) {
            const auto* symbol = registry_.findSymbol(name);
            auto parsed = parseClipData(symbol ? std::string_view(*symbol->bytes) : std::string_view("{}"));
            if (!parsed.ok) trace("clip " + name + ": " + parsed.error);
            data = parsed.ok ? parsed.clip : parseClipData("{}").clip;
        }
        std::shared_ptr<MovieClip> movie;
        if (!data->className.empty()) movie = registry_.create<MovieClip>(data->className);
        if (!movie) movie = std::make_shared<MovieClip>();
        fill(*movie, *data);
        movie->placeFirstFrame();
        return movie;
    }

private:
    MovieClip::PartFactory factoryFor(const ClipPart& part) {
        ArtLibrary* library = &library_;
        switch (part.kind) {
            case ClipPart::Kind::Symbol: {
                const std::string ref = part.ref;
                const double ox = part.originX, oy = part.originY;
                // The symbol's own point (ox, oy) sits on the part's origin. The art always
                // stands in a holder: the part's keys move the holder, so the art keeps its
                // own transform (vector art is drawn at twice its size and shown at half).
                return [library, ref, ox, oy] {
                    auto holder = std::make_shared<ArtHolder>();
                    auto art = library->create(ref);
                    art->x = -ox;
                    art->y = -oy;
                    holder->addChild(art);
                    return std::static_pointer_cast<DisplayObject>(holder);
                };
            }
            case ClipPart::Kind::Clip: {
                const std::string ref = part.ref;
                return [library, ref] { return library->create(ref); };
            }
            case ClipPart::Kind::Text: {
                const ClipPart p = part;
                return [p] {
                    auto field = std::make_shared<TextField>();
                    TextFormat format;
                    format.font = p.font.empty() ? "DejaVu Sans" : p.font;
                    format.size = p.textSize;
                    format.color = parseColour(p.color, 0xFFFFFF);
                    format.bold = p.font.find("Bold") != std::string::npos;
                    field->setDefaultTextFormat(format);
                    field->x = p.textX;
                    field->y = p.textY;
                    field->setWidth(p.textWidth);
                    field->setHeight(p.textHeight);
                    field->selectable = false;
                    if (p.html) field->setHtmlText(p.text);
                    else field->setText(p.text);
                    return std::static_pointer_cast<DisplayObject>(field);
                };
            }
            case ClipPart::Kind::Container:
                break;
        }
        return [] { return std::static_pointer_cast<DisplayObject>(std::make_shared<Sprite>()); };
    }

    static void placeOnEveryFrame(MovieClip& movie, int id, const ClipPart& part, int frames) {
        for (int f = 1; f <= frames; ++f) {
            const PartPose pose = part.poseAt(f);
            MovieClip::Placement placement;
            // A text field stands at its own box position on every frame; the key moves the rest.
            placement.matrix = part.kind == ClipPart::Kind::Text ? Matrix::translation(part.textX, part.textY)
                                                                 : partMatrix(pose);
            placement.colorTransform.alphaMultiplier = pose.alpha;
            placement.name = part.name;
            movie.placePart(f, id, placement);
        }
    }

    void fill(MovieClip& movie, const ClipData& data) {
        movie.setTotalFrames(data.frames);
        for (const auto& [label, frame] : data.labels) movie.addLabel(frame, label);
        for (const auto& part : data.parts) placeOnEveryFrame(movie, movie.addPart(factoryFor(part)), part, data.frames);
        // The clip shown at a label: a child named after the label, on that frame only.
        for (const auto& [label, clipName] : data.frameClips) {
            const int frame = data.labelFrame(label);
            if (frame == 0) continue;
            ArtLibrary* library = &library_;
            const int id = movie.addPart([library, name = clipName] { return library->create(name); });
            MovieClip::Placement placement;
            placement.name = label;
            movie.placePart(frame, id, placement);
        }
        for (const auto& [frame, calls] : data.scripts) {
            movie.addFrameScript(frame, [script = calls](MovieClip& clip) {
                for (const auto& c : script) runCall(c, clip);
            });
        }
    }

    static void runCall(const ClipCall& c, MovieClip& clip) {
        auto& hooks = ClipScriptHooks::shared();
        if (c.op == "stop") clip.stop();
        else if (c.op == "hide") clip.visible = false;
        else if (c.op == "detach") clip.removeFromParent();
        else if (c.op == "event" && hooks.fireEvent) hooks.fireEvent(c.arg, clip);
        else if (c.op == "sound" && hooks.playSound) hooks.playSound(c.arg, clip);
        else if (c.op == "teamColor" && hooks.setTeamColor) hooks.setTeamColor(clip);
        else if (c.op == "call" && hooks.call) hooks.call(c.arg, clip);
    }

    const ResourceRegistry& registry_;
    ArtLibrary& library_;
    struct Raster {
        std::shared_ptr<BitmapData> pixels;  // small art, kept
        std::weak_ptr<BitmapData> large;     // large art, while something shows it
        double scale = kOversample;          // raster pixels per art pixel
        bool sized = false;
    };
    std::map<std::string, Raster> pixels_;
    std::map<std::string, std::shared_ptr<const ClipData>> clips_;
    std::set<std::string> building_;  // clips whose parts are being made now
};

}  // namespace

ClipScriptHooks& ClipScriptHooks::shared() {
    static ClipScriptHooks hooks;
    return hooks;
}

std::shared_ptr<BitmapData> rasterizeVectorArt(const ResourceRegistry& registry, const std::string& name,
                                               double scale) {
    const auto* symbol = registry.findSymbol(name);
    if (!symbol || symbol->kind != ResourceKind::VectorArt) return nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(symbol->bytes->data()),
                                                symbol->bytes->size(), nullptr);
    if (!svg) return nullptr;
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &w, &h)) w = h = 64;
    const int pw = pixelSide(w * scale);
    const int ph = pixelSide(h * scale);
    auto out = BitmapData::create(pw, ph, true, 0);
    renderSvgInto(svg, *out, scale, scale, w, h);
    g_object_unref(svg);
    return out;
}

std::shared_ptr<BitmapData> rasterizeSvgText(const std::string& svgText, int width, int height) {
    if (width <= 0 || height <= 0 || width > BitmapData::kMaxSide || height > BitmapData::kMaxSide) return nullptr;
    RsvgHandle* svg =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), nullptr);
    if (!svg) return nullptr;
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &w, &h) || w <= 0 || h <= 0) w = width, h = height;
    auto out = BitmapData::create(width, height, true, 0);
    renderSvgInto(svg, *out, width / w, height / h, w, h);
    g_object_unref(svg);
    return out;
}

int registerBundleArt(const ResourceRegistry& registry, ArtLibrary& library) {
    auto builder = std::make_shared<Builder>(registry, library);
    int added = 0;
    for (const auto& name : registry.symbolNames()) {
        const auto* symbol = registry.findSymbol(name);
        if (symbol->kind == ResourceKind::VectorArt) {
            library.registerArt(name, [builder, name] { return builder->vectorArt(name); });
        } else if (symbol->kind == ResourceKind::Clip) {
            library.registerArt(name, [builder, name] { return builder->clip(name); });
        } else {
            continue;
        }
        ++added;
    }
    return added;
}

}  // namespace platform

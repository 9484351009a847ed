/*
 * Lays art out on PNG sheets to be looked over by eye. writeContactSheet() runs its sections from
 * top to bottom on one tall cairo surface: each draws at the layout's y and then moves y past
 * itself, and the final y decides where the sheet is cropped. Painter turns a name into SVG art or
 * a clip, draws clips recursively and keeps what it has loaded for later sections.
 * writeScreenshotSheet() is independent of the registry and tiles existing PNG files. Both return
 * an empty text on success and the reason on failure.
 */
#include "platform/resources/ContactSheet.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/resources/ClipData.hpp"
#include "platform/resources/ResourceRegistry.hpp"

namespace platform {
namespace {

constexpr int kSheetWidth = 1440;
constexpr int kMargin = 16;
constexpr int kHeading = 34;
constexpr double kTeamTint = 0.6;  // strong enough to read on a review sheet
constexpr int kMaxDepth = 12;      // clips within clips; deeper means a loop in the data

// Prefixes of symbol names: figures() appends "_Model." and a pose, and the portrait grid appends
// "_Profile".
const std::vector<std::string> kFigures = {
    "fighterMage", "sorceress", "summoner", "wizard", "barbarian", "bard", "paladin", "psionist", "rogue",
    "samurai", "soulReaver", "warrior", "minotaur", "skeletonWarrior", "fireElemental", "ironGolem",
    "crystalGolem", "waterElemental", "airElemental", "fleshGolem", "earthElemental"};
// Colours as 0xRRGGBB. Painter takes 0 to mean no team, so pure black could not serve as a team
// colour here.
const std::vector<unsigned> kTeamColours = {0xD03030, 0x3060E0, 0x30B040, 0xE0C030,
                                            0x9040C0, 0xE07020, 0x30C0C0, 0xE060A0};

// Draws symbols and clips of the registry with cairo and librsvg.
class Painter {
public:
    // Only a reference is kept, so the registry must outlive the painter.
    explicit Painter(const ResourceRegistry& registry) : registry_(registry) {}
    // The maps own one reference to each handle and recording. Null entries stand for names that
    // gave no art, and are skipped.
    ~Painter() {
        for (auto& [name, handle] : svgs_)
            if (handle) g_object_unref(handle);
        for (auto& [name, recording] : recordings_)
            if (recording) cairo_surface_destroy(recording);
    }

    bool has(const std::string& name) const { return registry_.hasSymbol(name); }

    // The authored size of a symbol or clip, when it has one.
    bool size(const std::string& name, double& w, double& h) {
        // On a false return w and h are left untouched, so callers set them beforehand to the size
        // they want for art without one.
        if (RsvgHandle* svg = svgFor(name)) {
            gdouble gw = 0, gh = 0;
            if (rsvg_handle_get_intrinsic_size_in_pixels(svg, &gw, &gh)) {
                w = gw;
                h = gh;
                return true;
            }
        }
        // A clip width of 0, the default when the data gives none, counts as having no size.
        if (auto clip = clipFor(name); clip && clip->width > 0) {
            w = clip->width;
            h = clip->height;
            return true;
        }
        return false;
    }

    // Vector art is painted with its top left at the current origin and ends the call. A clip
    // draws its parts in list order, later ones on top, and then any clip tied to a label of this
    // frame. A name that is neither draws nothing.
    void draw(cairo_t* cr, const std::string& name, int frame, unsigned teamColour, int depth = 0) {
        if (depth > kMaxDepth) return;
        if (cairo_surface_t* art = recordingFor(name)) {
            cairo_set_source_surface(cr, art, 0, 0);
            cairo_paint(cr);
            return;
        }
        auto clip = clipFor(name);
        if (!clip) return;
        // Parsed clips have at least one frame, so the bounds are in order. Callers may therefore
        // ask for a frame past the end of a short clip.
        frame = std::clamp(frame, 1, clip->frames);
        // Judged by frame 1 whatever frame was asked for, because no timeline runs here to carry
        // out the scripts.
        if (hiddenAtStart(*clip)) return;
        for (const auto& part : clip->parts) drawPart(cr, part, frame, teamColour, depth);
        // The clip shown at the label of this frame (a figure's model clip).
        for (const auto& [label, frameClip] : clip->frameClips)
            if (clip->labelFrame(label) == frame) draw(cr, frameClip, 1, teamColour, depth + 1);
    }

private:
    static bool hiddenAtStart(const ClipData& clip) {
        auto it = clip.scripts.find(1);
        if (it == clip.scripts.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(), [](const ClipCall& c) { return c.op == "hide"; });
    }
    static bool colouredAtStart(const ClipData& clip) {
        auto it = clip.scripts.find(1);
        if (it == clip.scripts.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(), [](const ClipCall& c) { return c.op == "teamColor"; });
    }

    // Cairo applies the last transform first, so the part is scaled, then rotated about its own
    // origin, then moved to its place. The pose holds degrees and cairo wants radians.
    void drawPart(cairo_t* cr, const ClipPart& part, int frame, unsigned teamColour, int depth) {
        const PartPose pose = part.poseAt(frame);
        // Returns ahead of cairo_save(), so save and restore stay paired.
        if (pose.alpha <= 0.001) return;
        cairo_save(cr);
        cairo_translate(cr, pose.x, pose.y);
        cairo_rotate(cr, pose.rotation * M_PI / 180.0);
        cairo_scale(cr, pose.scaleX, pose.scaleY);
        // Looked up only so that the child's frame 1 can be checked for a teamColor call; draw()
        // finds the clip again by name.
        auto child = part.kind == ClipPart::Kind::Clip ? clipFor(part.ref) : nullptr;
        // Team-colour parts are tinted like a figure of that owner would tint them; the
        // backdrop named teamColor of portraits and badges likewise.
        const bool tint = teamColour != 0 && (part.name == "teamColor" || part.name == "tc" ||
                                              (child && colouredAtStart(*child)));
        // The part is drawn on a layer of its own when it is faded or tinted. Without the layer,
        // overlapping shapes inside a half-faded part would show through each other, and the tint
        // would also colour what lies behind the part.
        const bool group = pose.alpha < 0.999 || tint;
        if (group) cairo_push_group(cr);
        switch (part.kind) {
            case ClipPart::Kind::Symbol:
                // Shifts the symbol so that its origin point lands on the part's origin: with an
                // origin of (32, 40) the art is drawn 32 further left and 40 higher. Rotation and
                // scale then turn about that point.
                cairo_translate(cr, -part.originX, -part.originY);
                draw(cr, part.ref, 1, teamColour, depth + 1);
                break;
            case ClipPart::Kind::Clip:
                // Nested clips are shown on their frame 1, whatever frame the outer clip is on.
                draw(cr, part.ref, 1, teamColour, depth + 1);
                break;
            case ClipPart::Kind::Text:
                drawText(cr, part);
                break;
            case ClipPart::Kind::Container:
                break;
        }
        if (group) {
            if (tint) {
                // ATOP colours only where the layer already has pixels and keeps their alpha, so
                // the tint follows the part's outline. At 0.6, white under 0xD03030 becomes about
                // (227, 131, 131): 0.6 * 208 + 0.4 * 255 for red, 0.6 * 48 + 0.4 * 255 for the
                // others.
                cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
                cairo_set_source_rgba(cr, ((teamColour >> 16) & 0xFF) / 255.0, ((teamColour >> 8) & 0xFF) / 255.0,
                                      (teamColour & 0xFF) / 255.0, kTeamTint);
                cairo_paint(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            }
            // The finished layer becomes the source and is painted once, which fades the part as a
            // whole.
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, pose.alpha);
        }
        cairo_restore(cr);
    }

    void drawText(cairo_t* cr, const ClipPart& part) {
        // The sheet shows where each field stands: its text, or its name in grey.
        const bool named = part.text.empty();
        // The two sample fields show their number even when the clip gives them a text. They also
        // keep the full size and are not greyed when that text is empty.
        std::string shown = named ? part.name : part.text;
        // Sample values where a field shows a number in play.
        const bool sample = part.name == "dieResult" || part.name == "zoneNumber";
        if (part.name == "dieResult") shown = "17";
        if (part.name == "zoneNumber") shown = "1";
        unsigned colour = 0xFFFFFF;
        // A colour of another length or without the leading # leaves the text white.
        if (!named && part.color.size() == 7 && part.color[0] == '#') colour = std::stoul(part.color.substr(1), nullptr, 16);
        if (named && !sample) colour = 0x9A9AB0;
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        // A field shown by its name is drawn smaller, but not below 6: size 12 gives 8.4, while
        // size 8 would give 5.6 and is raised to 6.
        cairo_set_font_size(cr, std::max(6.0, part.textSize * (named && !sample ? 0.7 : 1.0)));
        cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
        // Cairo places text by its baseline, so y goes one text size below the top of the field.
        cairo_move_to(cr, part.textX + 1, part.textY + part.textSize);
        cairo_show_text(cr, shown.c_str());
        // Showing text leaves a current point behind, and cairo_restore() does not bring back the
        // earlier path. Clearing it keeps the point out of the next path.
        cairo_new_path(cr);
    }

    // Each vector symbol is drawn once into a recording and replayed from there: librsvg
    // loses track of groups when it draws under a group pushed by the caller.
    cairo_surface_t* recordingFor(const std::string& name) {
        // The lookup tests for the entry and not for a value, so a name known to have no art is
        // not tried again.
        auto it = recordings_.find(name);
        if (it != recordings_.end()) return it->second;
        cairo_surface_t* recording = nullptr;
        if (RsvgHandle* svg = svgFor(name)) {
            gdouble w = 64, h = 64;
            rsvg_handle_get_intrinsic_size_in_pixels(svg, &w, &h);
            // Null extents make the recording unbounded, so its edges cut nothing off.
            recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
            cairo_t* rc = cairo_create(recording);
            RsvgRectangle viewport{0, 0, w, h};
            rsvg_handle_render_document(svg, rc, &viewport, nullptr);
            // Only the context is released; the recording stays alive in the map until the
            // destructor.
            cairo_destroy(rc);
        }
        recordings_[name] = recording;
        return recording;
    }

    // Gives null for an unknown name, a symbol of another kind or data librsvg cannot read, and
    // remembers that too. The map keeps the reference, so callers must not release the handle.
    RsvgHandle* svgFor(const std::string& name) {
        auto it = svgs_.find(name);
        if (it != svgs_.end()) return it->second;
        RsvgHandle* handle = nullptr;
        const auto* symbol = registry_.findSymbol(name);
        if (symbol && symbol->kind == ResourceKind::VectorArt)
            handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(symbol->bytes->data()),
                                               symbol->bytes->size(), nullptr);
        svgs_[name] = handle;
        return handle;
    }

    // Works like svgFor() for clip data. A clip that fails to parse looks the same as an absent
    // one, and the parse error is dropped.
    std::shared_ptr<const ClipData> clipFor(const std::string& name) {
        auto it = clips_.find(name);
        if (it != clips_.end()) return it->second;
        std::shared_ptr<const ClipData> clip;
        const auto* symbol = registry_.findSymbol(name);
        if (symbol && symbol->kind == ResourceKind::Clip) {
            auto parsed = parseClipData(*symbol->bytes);
            if (parsed.ok) clip = parsed.clip;
        }
        clips_[name] = clip;
        return clip;
    }

    const ResourceRegistry& registry_;
    // The three caches are keyed by symbol name and may hold null. They are not refreshed, so a
    // painter shows the registry's art as it was when each name was first asked for.
    std::map<std::string, RsvgHandle*> svgs_;
    std::map<std::string, cairo_surface_t*> recordings_;
    std::map<std::string, std::shared_ptr<const ClipData>> clips_;
};

// Lays cells out in rows and remembers how tall the sheet became.
struct Layout {
    // Borrowed: the function that makes the layout also destroys the context, and must not use the
    // layout after that.
    cairo_t* cr;
    // Top of the next free row. Sections have to advance it by the height they used, or the next
    // one draws over them.
    double y = kMargin;

    // Takes 42 pixels in all: a gap of 8 and then kHeading.
    void heading(const std::string& text) {
        y += 8;
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 20);
        cairo_set_source_rgb(cr, 0.85, 0.64, 0.25);
        cairo_move_to(cr, kMargin, y + 22);
        cairo_show_text(cr, text.c_str());
        y += kHeading;
    }
    // Centres the text on x with its baseline at cy. The bearing is the gap between the pen and
    // the first ink: for a width of 40 and a bearing of 1 at x = 100 the pen starts at 79, and the
    // ink runs from 80 to 120.
    void caption(double x, double cy, const std::string& text, double size = 10) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.85);
        cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, cy);
        cairo_show_text(cr, text.c_str());
    }
};

cairo_t* cr(Layout& l) { return l.cr; }

// Draws `name` scaled to fit a box, centred on it.
void fit(Painter& p, cairo_t* cr, const std::string& name, double x, double y, double w, double h, int frame = 1,
         unsigned team = 0, bool centredOrigin = false, double scale = 1) {
    cairo_save(cr);
    // Clipped to its cell: that keeps every group a part pushes as small as the cell.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // For art drawn around its own origin, such as figures: the origin goes to the middle of the
    // cell and the given scale is used as it is. The authored size plays no part, so figures keep
    // their sizes relative to one another.
    if (centredOrigin) {
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, scale, scale);
    } else {
        // Art without a size keeps the box as its size and is drawn at scale 1 from the corner.
        // Otherwise the tighter side decides: 200 x 100 in a 98 x 98 box gives k = 0.49, so it
        // fills the width and is moved down by 24.5.
        double sw = w, sh = h;
        p.size(name, sw, sh);
        const double k = std::min(w / sw, h / sh);
        cairo_translate(cr, x + (w - sw * k) / 2, y + (h - sh * k) / 2);
        cairo_scale(cr, k, k);
    }
    p.draw(cr, name, frame, team);
    cairo_restore(cr);
}

// The scripts map is ordered by frame, so the first match is the earliest one. Only the argument
// is compared, whatever the operation. Without a match the last frame is taken, and without a clip
// frame 1.
int firstScriptFrame(const std::shared_ptr<const ClipData>& clip, const std::string& event) {
    if (!clip) return 1;
    for (const auto& [frame, calls] : clip->scripts)
        for (const auto& c : calls)
            if (c.arg == event) return frame;
    return clip->frames;
}

void figures(Painter& p, Layout& l, const ResourceRegistry& registry) {
    l.heading("Unit figures (one owner colour per row): idle, look, mock, attack at impact, cast, block, hit, defeat, walk, run");
    // One column of the figure table.
    struct Shot {
        const char* label;
        const char* event;  // the frame shown: this event's, or the middle of the clip
    };
    const std::vector<Shot> shots = {{"IdlePose", ""}, {"LookToPlayer", ""}, {"Mock", ""}, {"Attack", "onAttackImpact"},
                                     {"Cast", "onCastComplete"}, {"Block", "onAnimationComplete"}, {"TakeDamage", ""},
                                     {"Defeat", "onAnimationComplete"}, {"Move", ""}, {"Sprint", ""}};
    const double cell = 104;
    for (std::size_t row = 0; row < kFigures.size(); ++row) {
        const std::string& art = kFigures[row];
        // There are fewer colours than figures, so they repeat: row 8 has the colour of row 0.
        const unsigned team = kTeamColours[row % kTeamColours.size()];
        l.caption(kMargin + 60, l.y + cell / 2 + 4, art, 11);
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const std::string name = art + "_Model." + shots[i].label;
            auto symbol = registry.findSymbol(name);
            // A missing pose leaves its cell blank; the column comes from i, so the other poses
            // stay in line under each other.
            if (!symbol) continue;
            auto parsed = parseClipData(*symbol->bytes);
            int frame = 1;
            // The test reads the first character, so an empty event means the middle frame: 20
            // frames give 10 and a single frame gives 1. A clip that fails to parse keeps frame 1,
            // and draw() then shows only the backdrop.
            if (parsed.ok)
                frame = *shots[i].event ? firstScriptFrame(parsed.clip, shots[i].event) : (parsed.clip->frames + 1) / 2;
            const double x = kMargin + 130 + i * cell;
            cairo_set_source_rgb(cr(l), 0.33, 0.42, 0.28);
            cairo_rectangle(cr(l), x + 4, l.y + 4, cell - 8, cell - 8);
            cairo_fill(cr(l));
            fit(p, cr(l), name, x, l.y, cell, cell, frame, team, true, 1.35);
        }
        l.y += cell;
    }
}

// `team` is only a switch here: any value but 0 tints the cells, each with the next team colour in
// turn.
void grid(Painter& p, Layout& l, const std::vector<std::string>& names, double cell, int perRow, bool captions,
          unsigned team = 0, double captionSpace = 14) {
    int i = 0;
    for (const auto& name : names) {
        // Names the registry lacks are passed over without a gap, because i counts only the cells
        // that were drawn.
        if (!p.has(name)) continue;
        const double x = kMargin + (i % perRow) * cell;
        const double y = l.y + (i / perRow) * (cell + (captions ? captionSpace : 0));
        fit(p, cr(l), name, x + 6, y + 2, cell - 12, cell - 12, 1, team ? kTeamColours[i % kTeamColours.size()] : 0);
        if (captions) l.caption(x + cell / 2, y + cell + 2, name, 9);
        ++i;
    }
    // Rounds up to whole rows: 24 cells at 12 per row give 35 / 12 = 2, and 25 give 3. With no
    // cell drawn there are no rows, and only the gap of 6 is added.
    const int rows = (i + perRow - 1) / perRow;
    l.y += rows * (cell + (captions ? captionSpace : 0)) + 6;
}

void tilesets(Painter& p, Layout& l) {
    l.heading("Tilesets Cavern (ash), Dungeon, Lava, Meadow, Ice: ground, blend, joined walls, start zones");
    // The first name is the prefix of the symbol names, the second is what the caption shows.
    const std::vector<std::pair<std::string, std::string>> sets = {
        {"ash", "Cavern"}, {"dungeon", "Dungeon"}, {"lava", "Lava"}, {"meadow", "Meadow"}, {"ice", "Ice"}};
    const double w = 456, h = 260;
    cairo_t* c = cr(l);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const auto& [t, shown] = sets[i];
        const double x = kMargin + (i % 3) * (w + 8), y = l.y + (i / 3) * (h + 24);
        // This outer clip keeps walls, markers and grid lines inside their panel; the inner saves
        // only undo their own moves and scales.
        cairo_save(c);
        cairo_rectangle(c, x, y, w, h);
        cairo_clip(c);
        fit(p, c, t + "Tileset", x, y, w, h);
        // Drawn over the ground in the same box, so the two line up when they have the same
        // authored size.
        if (p.has(t + "Tileset_Blend")) fit(p, c, t + "Tileset_Blend", x, y, w, h);
        // A block of walls in a plus shape with every edge joined, a lone wall, three zone markers.
        const double s = 48, k = s / 64;
        // Cells as column and row: the first five form the plus around (1, 1), and (4, 0) stands
        // apart with no neighbour.
        const std::vector<std::pair<int, int>> walls = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {4, 0}};
        auto isWall = [&](int wx, int wy) { return std::find(walls.begin(), walls.end(), std::make_pair(wx, wy)) != walls.end(); };
        for (auto [wx, wy] : walls) {
            cairo_save(c);
            cairo_translate(c, x + 20 + wx * s, y + 20 + wy * s);
            cairo_scale(c, k, k);
            p.draw(c, t + "WallBlock", 1, 0);
            // An edge piece is added on each side that has a wall next to it, so the centre of the
            // plus gets all four and the lone wall none.
            if (isWall(wx, wy - 1)) p.draw(c, t + "WallBlockTop", 1, 0);
            if (isWall(wx - 1, wy)) p.draw(c, t + "WallBlockLeft", 1, 0);
            if (isWall(wx + 1, wy)) p.draw(c, t + "WallBlockRight", 1, 0);
            if (isWall(wx, wy + 1)) p.draw(c, t + "WallBlockBottom", 1, 0);
            cairo_restore(c);
        }
        const std::vector<std::string> zones = {"VX_Guard1Start", "VX_MageStart", "VX_Guard2Start"};
        for (std::size_t z = 0; z < zones.size(); ++z) {
            cairo_save(c);
            // Row 4 lies below the plus, which ends in row 2, and its lower edge meets the
            // panel's: 20 + 5 * 48 = 260.
            cairo_translate(c, x + 20 + z * s, y + 20 + 4 * s);
            cairo_scale(c, k, k);
            // The colour goes by tileset, so the three markers of a panel share one.
            p.draw(c, zones[z], 1, kTeamColours[i]);
            cairo_restore(c);
        }
        cairo_save(c);
        cairo_translate(c, x + 20 + 5 * s, y + 20 + 2 * s);
        cairo_scale(c, k, k);
        p.draw(c, "VX_GridLines", 1, 0);
        cairo_restore(c);
        cairo_restore(c);
        l.caption(x + w / 2, y + h + 14, shown + " (" + t + ")", 12);
    }
    // Five panels at three per row fill two rows. The count is fixed, so it has to change when the
    // list outgrows six panels.
    l.y += 2 * (h + 24) + 8;
}

void effects(Painter& p, Layout& l) {
    l.heading("Marks, effect clips (at mid-length), particles and projectiles");
    const std::vector<std::string> names = {
        "hitMarker", "confirmedUnitTargetingAnimation", "confirmedSpaceTargetingAnimation", "potentialUnitTargetingAnimation",
        "VX_TargetHighlighter", "VX_SelectionIndicator", "VX_UnitSelectionIndicator", "VX_UnitTeamMarker", "VX_LOSMarker",
        "manipulation_Flash", "recovery_Animation", "augmentation_Animation", "manipulation_Animation", "manipulation_Roar",
        "imprison_Animation", "gateway_Animation", "orangeFlame", "bigOrangeFlame", "blueFlame", "lightningSpark",
        "demonicSpark", "psychicSpark", "meteorChunk", "blizzardShard", "fireBall", "iceShards", "finishingShotArrow",
        "flowOfMagic_animation"};
    const double cell = 96;
    const int perRow = 14;
    int i = 0;
    for (const auto& name : names) {
        // A cell is kept for each name, so an absent symbol shows as an empty captioned box,
        // unlike in grid().
        const double x = kMargin + (i % perRow) * cell, y = l.y + (i / perRow) * (cell + 14);
        cairo_set_source_rgb(cr(l), 0.2, 0.18, 0.26);
        cairo_rectangle(cr(l), x + 4, y + 4, cell - 8, cell - 8);
        cairo_fill(cr(l));
        double w = 0, h = 0;
        const bool sized = p.size(name, w, h);
        // Picks the art to be placed by its origin in the middle of the cell; the rest is placed
        // by its top left corner. The match minds case and the underscore, so
        // "confirmedUnitTargetingAnimation" is not picked by "_Animation".
        const bool centred = name.find("Flame") != std::string::npos || name.find("Spark") != std::string::npos ||
                             name.find("_Animation") != std::string::npos || name.find("manipulation_") == 0 ||
                             name == "meteorChunk" || name == "blizzardShard" || name == "fireBall" ||
                             name == "iceShards" || name == "finishingShotArrow" ||
                             name == "VX_UnitSelectionIndicator";
        int frame = 1;
        // A fixed frame; draw() brings it down to the last one for shorter clips.
        if (name.find("_Animation") != std::string::npos || name.find("manipulation_") == 0) frame = 14;
        if (centred) {
            fit(p, cr(l), name, x, y, cell, cell, frame, 0x3060E0, true, 1.3);
        } else {
            cairo_save(cr(l));
            cairo_rectangle(cr(l), x, y, cell, cell);
            cairo_clip(cr(l));
            // Scales to the 80 pixels left inside an inset of 8 on each side. Art without a size
            // gets a fixed 1.2, and the clip cuts off what runs over.
            const double k = sized ? std::min((cell - 16) / w, (cell - 16) / h) : 1.2;
            cairo_translate(cr(l), x + 8, y + 8);
            cairo_scale(cr(l), k, k);
            p.draw(cr(l), name, frame, 0x3060E0);
            cairo_restore(cr(l));
        }
        // Long names are cut to stay near their cell: "VX_TargetHighlighter" becomes
        // "VX_TargetHighligh."
        l.caption(x + cell / 2, y + cell + 10, name.size() > 18 ? name.substr(0, 17) + "." : name, 8);
        ++i;
    }
    l.y += ((i + perRow - 1) / perRow) * (cell + 14) + 8;
}

void dice(Painter& p, Layout& l) {
    l.heading("Dice: large set (13 slots), small set (7 slots), the pane and one die");
    cairo_t* c = cr(l);
    const std::vector<std::pair<std::string, std::pair<double, double>>> sets = {
        {"VX_LargeDiceSet", {300, 200}}, {"VX_SmallDiceSet", {280, 180}}};
    double x = kMargin;
    for (const auto& [name, size] : sets) {
        // The pane goes down first as the background, since the dice are painted over it.
        fit(p, c, "VX_DicePane", x, l.y, size.first, size.second);
        cairo_save(c);
        cairo_rectangle(c, x, l.y, size.first, size.second);
        cairo_clip(c);
        // The set is drawn around the middle of its pane at its authored scale, not fitted, so its
        // size against the pane can be judged.
        cairo_translate(c, x + size.first / 2, l.y + size.second / 2);
        p.draw(c, name, 1, 0);
        cairo_restore(c);
        x += size.first + 24;
    }
    fit(p, c, "VX_Icosa", x, l.y + 20, 78 * 1.5, 88 * 1.5);
    // The tallest pane, 200, and a gap of 20.
    l.y += 220;
}


}  // namespace

std::string writeContactSheet(const ResourceRegistry& registry, const std::string& pngPath) {
    // A working height, since the real one is known only after the last section. Anything drawn
    // below it is lost, so it has to grow along with the sections.
    const int height = 5600;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, height);
    cairo_t* c = cairo_create(surface);
    cairo_set_source_rgb(c, 0.11, 0.09, 0.14);
    cairo_paint(c);
    Painter painter(registry);
    Layout layout{c};

    figures(painter, layout, registry);
    layout.heading("Portraits (team strip tinted) and avatars");
    std::vector<std::string> portraits;
    for (const auto& f : kFigures) portraits.push_back(f + "_Profile");
    for (const char* extra : {"bot_Profile", "randomHero_Profile", "vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile"})
        portraits.push_back(extra);
    // The 1 only turns tinting on; grid() picks the colours.
    grid(painter, layout, portraits, 110, 12, true, 1);
    std::vector<std::string> dialogs;
    for (const char* d : {"dialogFighterMage_art", "dialogPaladin_art", "dialogPsionist_art", "dialogSorceress_art",
                          "dialogSummoner_art", "dialogWarrior_art", "dialogWizard_art"})
        dialogs.push_back(d);
    grid(painter, layout, dialogs, 150, 9, true);

    layout.heading("Icons");
    std::vector<std::string> icons;
    // The length test asks for at least one character before the suffix, and keeps the start
    // position of the compare within the name.
    for (const auto& name : registry.symbolNames())
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "_icon") == 0) icons.push_back(name);
    grid(painter, layout, icons, 100, 14, true, 0, 12);

    tilesets(painter, layout);
    effects(painter, layout);
    dice(painter, layout);

    layout.heading("Heads-up pieces (text fields show their names)");
    const std::vector<std::string> hud = {"VX_PlayerBadge", "VX_ResourceBar", "VX_Notification", "VX_UnitDetailsPane",
                                          "VX_ProfilePane", "VX_PassiveAbilityButton_VectorAssets", "VX_TouchButton_VectorAssets",
                                          "VX_NotifyCount", "VX_ValorReq", "VX_GameRecord_PN", "VX_GameRecord_VS",
                                          "VX_StatusMarker", "gameHostIndicator", "VX_9Block", "VX_SideBar", "VX_BottomBar"};
    double x = kMargin, rowHeight = 0;
    for (const auto& name : hud) {
        // Used for pieces without an authored size, since size() then leaves both untouched.
        double w = 100, h = 60;
        painter.size(name, w, h);
        // Pieces have different widths, so the row breaks when the next one would pass the right
        // margin. The row ends below its tallest piece, with 22 more for the captions.
        if (x + w > kSheetWidth - kMargin) {
            x = kMargin;
            layout.y += rowHeight + 22;
            rowHeight = 0;
        }
        cairo_save(c);
        cairo_rectangle(c, x, layout.y, w, h);
        cairo_clip(c);
        cairo_translate(c, x, layout.y);
        // Drawn at authored size with a sample team colour, so that tinted parts can be told
        // apart.
        painter.draw(c, name, 1, 0x3060E0);
        cairo_restore(c);
        layout.caption(x + w / 2, layout.y + h + 12, name, 9);
        x += w + 24;
        rowHeight = std::max(rowHeight, h);
    }
    layout.y += rowHeight + 24;
    // The log window gets a row to itself, with this size as the fallback.
    double w = 500, h = 400;
    painter.size("VX_LogWindow", w, h);
    cairo_save(c);
    cairo_rectangle(c, kMargin, layout.y, w, h);
    cairo_clip(c);
    cairo_translate(c, kMargin, layout.y);
    painter.draw(c, "VX_LogWindow", 1, 0);
    cairo_restore(c);
    layout.y += h + kMargin;

    cairo_destroy(c);
    // Crop to what was drawn.
    const int used = std::min(height, static_cast<int>(std::ceil(layout.y)));
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, used);
    cairo_t* oc = cairo_create(out);
    cairo_set_source_surface(oc, surface, 0, 0);
    cairo_paint(oc);
    cairo_destroy(oc);
    const cairo_status_t status = cairo_surface_write_to_png(out, pngPath.c_str());
    // Both surfaces are released before the status is looked at, so the failing path frees them as
    // well.
    cairo_surface_destroy(out);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return std::string("cannot write ") + pngPath + ": " + cairo_status_to_string(status);
    return "";
}

namespace {
constexpr int kShotColumns = 4;
constexpr int kShotCellWidth = 480;
constexpr int kShotCaption = 22;
}  // namespace

// Loads every screenshot before making the sheet, so one unreadable file ends the call with
// nothing written.
std::string writeScreenshotSheet(const std::vector<std::string>& pngPaths, const std::string& sheetPath) {
    if (pngPaths.empty()) return "no screenshots to lay out";
    std::vector<cairo_surface_t*> shots;
    // Has to be called on each way out once shots are loaded, as the vector does not free the
    // surfaces itself.
    auto release = [&shots] {
        for (auto* s : shots) cairo_surface_destroy(s);
    };
    for (const auto& path : pngPaths) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            // The failed surface is not in the list yet, so release() would miss it.
            cairo_surface_destroy(s);
            release();
            return "cannot read " + path;
        }
        shots.push_back(s);
    }
    // Every cell as high as the tallest shot scaled to the cell's width.
    double cellHeight = 0;
    // A shot of 1920 x 1080 comes to 480 * 1080 / 1920 = 270 high. The floor of 1 keeps a zero
    // width from dividing.
    for (auto* s : shots)
        cellHeight = std::max(cellHeight, kShotCellWidth * double(cairo_image_surface_get_height(s)) /
                                              std::max(1, cairo_image_surface_get_width(s)));
    // Fewer than four shots make a narrower sheet: two give 16 + 2 * 496 = 1008 pixels.
    const int columns = std::min<int>(kShotColumns, int(shots.size()));
    const int rows = (int(shots.size()) + columns - 1) / columns;
    const int width = kMargin + columns * (kShotCellWidth + kMargin);
    // Uses the same row step as the loop below, and the two must change together. With cells 270
    // high a step is 270 + 22 + 16 = 308, so two rows need 632.
    const int height = kMargin + rows * int(std::ceil(cellHeight + kShotCaption + kMargin));
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* c = cairo_create(sheet);
    cairo_set_source_rgb(c, 0.11, 0.09, 0.14);
    cairo_paint(c);
    Layout layout{c};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const double x = kMargin + double(i % columns) * (kShotCellWidth + kMargin);
        const double y = kMargin + double(i / columns) * std::ceil(cellHeight + kShotCaption + kMargin);
        // Each shot is scaled to the cell width by its own factor, so shots of different sizes end
        // up equally wide.
        const double k = double(kShotCellWidth) / std::max(1, cairo_image_surface_get_width(shots[i]));
        cairo_save(c);
        cairo_translate(c, x, y);
        cairo_scale(c, k, k);
        cairo_set_source_surface(c, shots[i], 0, 0);
        // The filter belongs to the current source pattern, so it has to be set again after each
        // new source and before the paint.
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
        cairo_restore(c);
        std::string name = pngPaths[i];
        if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
        // Placed below the common cell height and not below the shot itself, so captions in a row
        // line up under shots of different heights.
        layout.caption(x + kShotCellWidth / 2.0, y + cellHeight + 16, name, 13);
    }
    cairo_destroy(c);
    release();
    const cairo_status_t status = cairo_surface_write_to_png(sheet, sheetPath.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("cannot write ") + sheetPath + ": " + cairo_status_to_string(status);
    return "";
}

}  // namespace platform

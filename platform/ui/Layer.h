#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A recorded property animation of a layer (a pulse, a pop-in): nothing moves here, the record
// is what tests and the dump read.
struct LayerAnimation {
    std::string keyPath; // "transform.scale", "opacity", "transform" ...
    std::vector<double> values; // from/to, or the key-frame values
    std::vector<double> keyTimes;
    double duration = 0;
    double beginTimeOffset = 0;
    double repeatCount = 0; // large numbers mean "for ever"
    bool autoreverses = false;
    std::string timingFunction; // "linear", "easeIn", "easeOut", "easeInEaseOut"
    bool removedOnCompletion = true;
    bool fillForwards = false;
};

// A layer: the looks of a view that the app sets through its layer (corners, border, shadow)
// and the extra layers it adds (gradients, replicated dots). Recorded, not drawn.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    enum class Kind { Plain,
        Gradient,
        Replicator,
        Shape };

    explicit Layer(Kind kind = Kind::Plain)
        : m_kind(kind)
    {
    }
    virtual ~Layer() = default;
    static std::shared_ptr<Layer> create(Kind kind = Kind::Plain) { return std::make_shared<Layer>(kind); }

    Kind kind() const { return m_kind; }

    std::string name;
    Rect frame;
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    unsigned maskedCorners = 0xF; // top-left 1, top-right 2, bottom-left 4, bottom-right 8
    double borderWidth = 0;
    std::optional<Color> borderColor;
    std::optional<Color> shadowColor;
    double shadowOpacity = 0;
    Size shadowOffset { 0, -3 };
    double shadowRadius = 3;
    bool masksToBounds = false;
    bool hidden = false;
    double opacity = 1;
    double transformScale = 1;
    double anchorY = 0.5;

    // Gradient layers.
    std::vector<Color> colors;
    std::vector<double> locations;
    Point startPoint { 0.5, 0 };
    Point endPoint { 0.5, 1 };

    // Replicator layers.
    int instanceCount = 1;
    double instanceRotation = 0; // radians between copies
    double instanceDelay = 0;

    // Shape layers and masks: a rounded-rectangle path over a rectangle with some corners. A
    // shape layer fills its path with its background colour; with cutOutPath its path also runs
    // round the layer's frame and is filled even-odd, so pathRect is a hole in the fill.
    std::optional<Rect> pathRect;
    double pathCornerRadius = 0;
    unsigned pathCorners = 0xF;
    bool cutOutPath = false;

    // Sublayers, lowest first.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return m_superlayer; }

    // A mask layer (the app rounds some corners with one).
    std::shared_ptr<Layer> mask;

    void addAnimation(const std::string& key, LayerAnimation animation) { m_animations[key] = std::move(animation); }
    void removeAnimation(const std::string& key) { m_animations.erase(key); }
    void removeAllAnimations() { m_animations.clear(); }
    const LayerAnimation* animation(const std::string& key) const
    {
        auto it = m_animations.find(key);
        return it == m_animations.end() ? nullptr : &it->second;
    }
    const std::map<std::string, LayerAnimation>& animations() const { return m_animations; }

private:
    Kind m_kind;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr;
    std::map<std::string, LayerAnimation> m_animations;
};

}

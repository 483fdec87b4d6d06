#pragma once

#include <functional>
#include <map>
#include <memory>

namespace Orv::UIA {
class Picture;
}

namespace Orv::Wisp {

// A picture named by a stylesheet and decoded only when it is first drawn, once per display
// scale. The loader asks the resource manager for the file named for a scale; an empty
// LazyPicture has no loader and never gives a picture. Copies share one cache, so a picture that
// a rule names is decoded once however many widgets and style records hold it.
class LazyPicture {
public:
    using PicturePtr = std::shared_ptr<const UIA::Picture>;
    using Loader = std::function<PicturePtr(float scale)>;

    LazyPicture() = default;
    explicit LazyPicture(Loader loader);

    bool empty() const { return !m_state; }

    // The cached picture of the smallest cached scale not below `scale`; otherwise the loader's
    // picture for `scale`, and when it has none the picture for scale 1.
    PicturePtr get(float scale) const;

    // Two LazyPictures are equal when they share one loader (copies of one made picture).
    friend bool operator==(const LazyPicture& a, const LazyPicture& b) { return a.m_state == b.m_state; }

private:
    struct State {
        Loader loader;
        std::map<float, PicturePtr> cache;
    };

    PicturePtr loadAndCache(float scale) const;

    std::shared_ptr<State> m_state;
};

}  // namespace Orv::Wisp

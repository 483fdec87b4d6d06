/*
 * Fetches a picture through its loader at the first request for a scale and then answers from a
 * cache keyed by scale, which copies of the object share.
 */
#include "wisp/draw/LazyPicture.h"

namespace Orv::Wisp {

LazyPicture::LazyPicture(Loader loader) {
    if (loader) {
        m_state = std::make_shared<State>();
        m_state->loader = std::move(loader);
    }
}

LazyPicture::PicturePtr LazyPicture::get(float scale) const {
    if (!m_state) {
        return nullptr;
    }
    // With 1 and 2 cached, a request for 1.5 gets the picture of 2 without a loader call.
    auto cached = m_state->cache.lower_bound(scale);
    if (cached != m_state->cache.end()) {
        return cached->second;
    }
    if (PicturePtr picture = loadAndCache(scale)) {
        return picture;
    }
    // A missing variant for this scale falls back to the plain picture.
    auto plain = m_state->cache.find(1.0f);
    if (plain != m_state->cache.end()) {
        return plain->second;
    }
    return scale == 1.0f ? nullptr : loadAndCache(1.0f);
}

LazyPicture::PicturePtr LazyPicture::loadAndCache(float scale) const {
    PicturePtr picture = m_state->loader(scale);
    // A null result is not cached.
    if (picture) {
        m_state->cache.emplace(scale, picture);
    }
    return picture;
}

}  // namespace Orv::Wisp

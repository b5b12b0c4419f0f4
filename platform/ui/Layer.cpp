/*
 * Keeps both links of the layer tree in step: a parent's list shares ownership of its sublayers,
 * and each sublayer points back to its parent.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

namespace ui {

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    insertSublayer(std::move(layer), m_sublayers.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    layer->removeFromSuperlayer();
    layer->m_superlayer = this;
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<long>(index), std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return;
    auto& list = m_superlayer->m_sublayers;
    // The parent's list may hold the last reference; this one keeps the layer alive until
    // m_superlayer is cleared.
    auto keep = shared_from_this();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
    m_superlayer = nullptr;
}

}

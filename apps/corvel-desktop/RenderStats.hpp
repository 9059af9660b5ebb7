#pragma once

namespace corvel {

// Work the renderer did, counted since it was made: what a frame with nothing changed must
// not add to.
struct RenderStats {
    long textRenders = 0;     // texts laid out and rasterised
    long textureUploads = 0;  // textures made from pictures or texts
};

}  // namespace corvel

// The page's pictures made by the browser (platform/sdl/BrowserPicture.h):
// web/page-pictures.js draws the file into a bitmap that the browser keeps,
// and the game's texture is filled from it by WebGL, so no pixel is read
// back into the game's memory or copied through it.
#include "platform/sdl/BrowserPicture.h"

#include <SDL.h>
#include <emscripten.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform::sdl {
namespace {

// What comes of each picture asked for, by its token: drawn or not.
std::map<int, std::function<void(bool)>>& PendingPictures() {
  static std::map<int, std::function<void(bool)>> pending;
  return pending;
}

// A JPEG has no transparency; what else the browser draws may have.
bool IsJpeg(const std::filesystem::path& file) {
  const auto extension = file.extension();
  return extension == ".jpg" || extension == ".jpeg";
}

// The browser's bitmap of one picture, given up when nothing takes it any more.
class BrowserBitmap {
 public:
  BrowserBitmap(int token, int width, int height) : token_(token), width_(width), height_(height) {}
  ~BrowserBitmap() {
    EM_ASM({ Module['solmeaDropPicture']($0); }, token_);
  }
  BrowserBitmap(const BrowserBitmap&) = delete;
  BrowserBitmap& operator=(const BrowserBitmap&) = delete;

  // A texture of the bitmap: WebGL fills the game's texture from it where
  // the renderer is WebGL's, else its pixels are read back and copied in.
  SDL_Texture* Texture(SDL_Renderer* renderer) const {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture) return nullptr;
    bool filled = false;
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) == 0) {
      filled = EM_ASM_INT({ return Module['solmeaFillTexture']($0); }, token_) != 0;
      SDL_GL_UnbindTexture(texture);
    } else {
      std::vector<unsigned char> pixels(static_cast<std::size_t>(width_) * height_ * 4);
      filled =
          EM_ASM_INT({ return Module['solmeaReadPicture']($0, $1); }, token_, pixels.data()) != 0 &&
          SDL_UpdateTexture(texture, nullptr, pixels.data(), width_ * 4) == 0;
    }
    if (filled) return texture;
    SDL_DestroyTexture(texture);
    SDL_SetError("the browser's picture could not be put into a texture");
    return nullptr;
  }

 private:
  int token_;
  int width_, height_;
};

}  // namespace

bool MakePictureInBrowser(const std::filesystem::path& file, int width, int height,
                          PictureMade done) {
  if (!EM_ASM_INT({ return Module['solmeaMakePicture'] ? 1 : 0; })) return false;
  static int lastToken = 0;
  const int token = ++lastToken;
  PendingPictures().emplace(
      token, [done = std::move(done), token, width, height, opaque = IsJpeg(file)](bool drawn) {
        PictureRaster raster;
        if (drawn) {
          auto bitmap = std::make_shared<BrowserBitmap>(token, width, height);
          raster.texture = [bitmap](SDL_Renderer* renderer) { return bitmap->Texture(renderer); };
          raster.opaque = opaque;
        } else {
          raster.problem = "the browser could not draw it (see the page's console)";
        }
        done(std::move(raster));
      });
  EM_ASM({ Module['solmeaMakePicture']($0, UTF8ToString($1), $2, $3); }, token, file.c_str(), width,
         height);
  return true;
}

}  // namespace platform::sdl

using platform::sdl::PendingPictures;

// The browser is done with the picture of that token: drawn into a bitmap
// it keeps for the game, or not (`drawn` 0; the page's console says why).
extern "C" EMSCRIPTEN_KEEPALIVE void solmea_picture_made(int token, int drawn) {
  auto node = PendingPictures().extract(token);
  if (node.empty()) return;
  node.mapped()(drawn != 0);
}

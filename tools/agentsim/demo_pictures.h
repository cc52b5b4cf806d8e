#pragma once

#include <cstdint>
#include <string>

// The pictures agentsim serves, drawn with Cairo and written as PNG: the same
// id and size make the same bytes. Nothing in them is a real person or a real
// mark: a portrait is a drawn figure, a scene a drawn illustration.
namespace agentsim {

// A head-and-shoulders figure on a soft background, size × size pixels: its
// colours, hair and clothes vary with the id.
std::string portraitPng(uint64_t id, int size);

// The scenes a picture id draws.
enum class Scene { kLandscape, kProductCard, kTownAtDusk, kGift };
// The scene the id draws.
Scene sceneOf(uint64_t id);
// The first id from `from` on that draws the scene.
uint64_t firstIdOf(Scene scene, uint64_t from);

// A small illustrated scene, width × height pixels: a landscape, a product
// card, a town at dusk or a gift, chosen and coloured by the id.
std::string scenePng(uint64_t id, int width, int height);

// The number of a picture id: its value when it is a number, else one made
// from its text (the same text, the same number).
uint64_t pictureSeed(const std::string& pictureId);

}  // namespace agentsim

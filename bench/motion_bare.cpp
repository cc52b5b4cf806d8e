// The yardstick of the motion benchmark: a bare SDL program of the
// application's window size that draws a screen of rows with Pango and
// Cairo and shows it as the window plug-in does (a streaming texture of the
// software renderer); a picker-like panel slides up over it while a dimming
// fades in, in 0.3 s, then the same back down, ROUNDS times with a second's
// rest between. Every frame draws the whole window, each layer through a
// screen-sized transparency group; frames fall due a sixtieth of a second
// after the previous one's start.
//   motion_bare WIDTH HEIGHT ROUNDS
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double kPoints = 320;  // the screen's width in points
constexpr double kSlide = 0.3;
constexpr double kPeriod = 1.0 / 60;

double seconds() {
  return SDL_GetPerformanceCounter() / static_cast<double>(SDL_GetPerformanceFrequency());
}

void text(cairo_t* cr, PangoContext* context, const std::string& utf8, double size, double x,
          double y) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

struct Screen {
  double width, height;  // points
  PangoContext* context;
};

// The still screen: a bar and rows of names and numbers.
void drawRows(cairo_t* cr, const Screen& s) {
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.84, 0.42, 0.05);
  cairo_rectangle(cr, 0, 0, s.width, 64);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  text(cr, s.context, "客户列表", 18, s.width / 2 - 36, 30);
  for (int row = 0; 64 + row * 44 < s.height; ++row) {
    const double y = 64 + row * 44;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, y, s.width, 43);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, s.context, "客户 " + std::to_string(1000 + row) + " 张三丰", 15, 15, y + 12);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    text(cr, s.context, "1380013" + std::to_string(1000 + row), 13, s.width - 110, y + 14);
  }
}

// The panel, at `shown` of its way up (0 down, 1 up).
void drawPanel(cairo_t* cr, const Screen& s, double shown) {
  const double height = 260;
  const double top = s.height - height * shown;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, top, s.width, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  text(cr, s.context, "取消", 16, 15, top + 12);
  text(cr, s.context, "确定", 16, s.width - 50, top + 12);
  for (int i = 0; i < 5; ++i)
    text(cr, s.context, std::to_string(1980 + i) + " 年", 18, s.width / 2 - 30, top + 60 + i * 36);
}

void drawFrame(cairo_t* cr, const Screen& s, double shown) {
  cairo_push_group(cr);
  drawRows(cr, s);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_push_group(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.4 * shown);
  cairo_push_group(cr);
  drawPanel(cr, s, shown);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// Waits until `due`, reading the window's events meanwhile; false on quit.
bool waitUntil(double due) {
  for (;;) {
    const double left = due - seconds();
    if (left <= 0) return true;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(left * 1000))) &&
        event.type == SDL_QUIT)
      return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT ROUNDS\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (width <= 0 || height <= 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("motion_bare", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, width, height)
                                  : nullptr;
  if (!texture) return 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  PangoFontMap* map = pango_cairo_font_map_new();
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
  const double scale = width / kPoints;
  Screen screen{kPoints, height / scale, pango_font_map_create_context(map)};

  auto present = [&](double shown) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawFrame(cr, screen, shown);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface));
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  present(0);
  bool open = waitUntil(seconds() + 1);
  for (int round = 0; open && round < rounds * 2; ++round) {
    const bool up = round % 2 == 0;
    const double start = seconds();
    double due = start;
    for (;;) {
      open = waitUntil(due);
      if (!open) break;
      const double frameStart = seconds();
      const double t = std::min(1.0, (frameStart - start) / kSlide);
      const double eased = 1 - (1 - t) * (1 - t);
      present(up ? eased : 1 - eased);
      if (t >= 1) break;
      due += kPeriod;
      if (frameStart >= due) due = frameStart + kPeriod;
    }
    if (open) open = waitUntil(seconds() + 1);
  }
  cairo_surface_destroy(surface);
  g_object_unref(screen.context);
  g_object_unref(map);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

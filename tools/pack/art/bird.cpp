// The bird's parts, back to front: far wing, tail, legs, the outlined
// silhouette of body, head and crest, belly, near wing, beak and eye.
#include "bird.h"

#include <cmath>
#include <initializer_list>

namespace {

struct Rgb {
  double r, g, b;
};
const Rgb kOutline{0.29, 0.15, 0.07};
// Plumage: the bird's own orange, and red for the failed-check icon.
struct Plumage {
  Rgb body, belly, wing, far_wing, feather;
};
const Plumage kOrange{{0.96, 0.55, 0.14}, {1.0, 0.85, 0.62}, {0.87, 0.42, 0.10}, {0.70, 0.31, 0.07}, {0.60, 0.26, 0.06}};
const Plumage kRed{{0.89, 0.20, 0.16}, {1.0, 0.74, 0.66}, {0.74, 0.12, 0.10}, {0.58, 0.08, 0.07}, {0.48, 0.06, 0.05}};
const Rgb kBeak{1.0, 0.80, 0.24};
const Rgb kLeg{0.42, 0.23, 0.10};
const Rgb kPupil{0.13, 0.07, 0.04};
const Rgb kBlush{1.0, 0.50, 0.40};
const double kLine = 1.3;  // outline width of parts drawn over the body
const double kEdge = 1.7;  // silhouette outline width

// The parts are drawn in units of 1/0.9 sprite pixel: the perched bird is
// then about 65 pixels, 130 drawing units, from toes to crest.
const double kScale = 0.9;

const double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180; }

void Set(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void FillOutlined(cairo_t* cr, const Rgb& fill, double width) {
  Set(cr, fill);
  cairo_fill_preserve(cr);
  Set(cr, kOutline);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Frames of the body and the head, in the bird's own units (y up).
struct Frames {
  cairo_matrix_t body, head;
  double rx, ry;  // body radii
};

Frames MakeFrames(cairo_t* cr, const Pose& p) {
  Frames f;
  cairo_save(cr);
  cairo_translate(cr, 3, 29 - p.crouch + p.lift);
  cairo_rotate(cr, Rad(-p.lean));  // facing left: a raised head end turns clockwise
  cairo_get_matrix(cr, &f.body);
  f.rx = 24 * (1 + 0.4 * p.breathe);
  f.ry = 22 * (1 + p.breathe);
  cairo_translate(cr, -6, 13 + p.head_dy + 22 * p.breathe);
  cairo_rotate(cr, Rad(-p.head_pitch));
  cairo_translate(cr, -7, 5);
  cairo_get_matrix(cr, &f.head);
  cairo_restore(cr);
  return f;
}

// Two feathers on top of the head, wound the same way as the arcs so that
// the silhouette's sub-paths add up instead of cancelling where they overlap.
void Crest(cairo_t* cr) {
  cairo_move_to(cr, 2, 12);
  cairo_curve_to(cr, 4, 13, 5, 15, 5, 17.5);
  cairo_curve_to(cr, 2.5, 17.5, 1, 16.5, 0, 14);
  cairo_curve_to(cr, -1, 16, -3, 19, -5, 21);
  cairo_curve_to(cr, -8, 20, -8, 17, -5, 13);
  cairo_close_path(cr);
}

void Silhouette(cairo_t* cr, const Frames& f) {
  cairo_save(cr);
  cairo_set_matrix(cr, &f.body);
  Ellipse(cr, 0, 0, f.rx, f.ry);
  Ellipse(cr, -10, 11, 10.5, 8);  // the neck, filling the notch between head and body
  cairo_set_matrix(cr, &f.head);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 15, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  Crest(cr);
  cairo_restore(cr);
}

// Wing spread for flight, drawn from the shoulder along +x: a curved leading
// edge out to the tip, then the feather tips scalloped back to the shoulder.
const double kFeatherTips[][2] = {{43, -1}, {37, -7}, {30, -10}, {22, -11.5}, {14, -11.5}, {6, -10}};

void SpreadWingPath(cairo_t* cr) {
  cairo_move_to(cr, -3, 5);
  cairo_curve_to(cr, 8, 11, 28, 11, 41, 6);
  cairo_curve_to(cr, 44, 5, 45, 2, 43, -1);
  for (size_t i = 1; i < sizeof(kFeatherTips) / sizeof(kFeatherTips[0]); ++i) {
    const double* tip = kFeatherTips[i];
    const double* prev = kFeatherTips[i - 1];
    const double nx = (tip[0] + prev[0]) / 2 + 1, ny = (tip[1] + prev[1]) / 2 + 3.5;  // notch
    cairo_line_to(cr, nx, ny);
    cairo_curve_to(cr, nx - 1, ny - 2, tip[0] + 2, tip[1], tip[0], tip[1]);
  }
  cairo_curve_to(cr, 2, -9, -2, -6, -3, -3);
  cairo_close_path(cr);
}

// The near wing (with feather lines) or the far one, which sits a little
// ahead and above on the far side of the body.
void SpreadWing(cairo_t* cr, const Frames& f, double beat, const Rgb& color, const Rgb* feathers) {
  cairo_save(cr);
  cairo_set_matrix(cr, &f.body);
  if (feathers) {
    cairo_translate(cr, -2, 12);
  } else {
    cairo_translate(cr, -6, 15);
  }
  cairo_rotate(cr, Rad(beat) + Rad(6));
  // Seen from the side a wing looks shortest while it points at the viewer.
  cairo_scale(cr, 0.6 + 0.4 * std::fabs(std::sin(Rad(beat))), 1);
  SpreadWingPath(cr);
  FillOutlined(cr, color, kLine);
  if (feathers) {
    Set(cr, *feathers);
    cairo_set_line_width(cr, 0.9);
    for (size_t i = 1; i + 1 < sizeof(kFeatherTips) / sizeof(kFeatherTips[0]); ++i) {
      const double* tip = kFeatherTips[i];
      const double* prev = kFeatherTips[i - 1];
      const double nx = (tip[0] + prev[0]) / 2 + 1, ny = (tip[1] + prev[1]) / 2 + 3.5;
      cairo_move_to(cr, nx, ny);
      cairo_line_to(cr, nx - 6, ny + 6);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, 2, 2);  // the coverts' edge
    cairo_curve_to(cr, 10, 0, 20, 1, 28, 4);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void FoldedWing(cairo_t* cr, const Frames& f, double lifted, const Plumage& c) {
  cairo_save(cr);
  cairo_set_matrix(cr, &f.body);
  cairo_translate(cr, -3, 8);
  cairo_rotate(cr, Rad(lifted));
  cairo_move_to(cr, -5, 0);
  cairo_curve_to(cr, -9, -11, 2, -20, 27, -19);
  cairo_curve_to(cr, 20, -8, 12, 4, -5, 0);
  cairo_close_path(cr);
  FillOutlined(cr, c.wing, kLine);
  Set(cr, c.feather);
  cairo_set_line_width(cr, 0.9);
  cairo_move_to(cr, 9, -17);
  cairo_curve_to(cr, 14, -14, 17, -12, 21, -12);
  cairo_move_to(cr, 5, -13);
  cairo_curve_to(cr, 10, -9, 14, -8, 17, -7);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Tail(cairo_t* cr, const Frames& f, double raise, const Plumage& c) {
  cairo_save(cr);
  cairo_set_matrix(cr, &f.body);
  cairo_translate(cr, 16, 3);
  cairo_rotate(cr, Rad(raise + 34));
  cairo_move_to(cr, -2, 5);
  cairo_curve_to(cr, 8, 7, 16, 9, 22, 9);
  cairo_curve_to(cr, 25, 8, 25, 4, 23, 3);
  cairo_curve_to(cr, 26, 1, 26, -3, 23, -4);
  cairo_curve_to(cr, 16, -5, 8, -6, -2, -7);
  cairo_close_path(cr);
  FillOutlined(cr, c.wing, kEdge);
  cairo_restore(cr);
}

void Legs(cairo_t* cr, const Frames& f, const Pose& p) {
  const double hips[2][2] = {{-4.5, -15}, {4, -15}};
  const double feet_x[2] = {-2.9, 6.1};  // apart, so the desktop shows between the legs
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 2; ++i) {
    double hx = hips[i][0], hy = hips[i][1];
    cairo_matrix_transform_point(&f.body, &hx, &hy);
    cairo_device_to_user(cr, &hx, &hy);
    double fx, fy;
    if (p.perched) {
      fx = feet_x[i], fy = 0.9 + p.lift;  // a hop lifts the feet with the bird
    } else {  // hanging: tucked back under the tail, or lowered and forward
      const double length = 4 + 8 * p.legs;
      const double angle = Rad(-60 + 55 * p.legs);  // from straight down, toward the back
      fx = hx - length * std::sin(angle), fy = hy - length * std::cos(angle);
    }
    Set(cr, kLeg);
    cairo_set_line_width(cr, 1.7);
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, fx, fy);
    cairo_stroke(cr);
    const double spread = p.perched ? 0 : 1.5 * p.legs;  // open toes before landing
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, fx - 4.2, fy + spread * 0.3);
    cairo_line_to(cr, fx + 1.0, fy - spread);
    if (!p.perched) {  // the second front toe shows while the feet hang
      cairo_move_to(cr, fx, fy);
      cairo_line_to(cr, fx - 3.5, fy - 1.2 - spread);
    }
    cairo_stroke(cr);
  }
}

void Belly(cairo_t* cr, const Frames& f, const Plumage& c) {
  cairo_save(cr);
  Silhouette(cr, f);
  cairo_clip(cr);
  cairo_set_matrix(cr, &f.body);
  Ellipse(cr, -10, -4, 17, 17);
  Ellipse(cr, -15, 9, 9, 9);  // the throat, down into the breast
  cairo_set_matrix(cr, &f.head);
  Ellipse(cr, -5, -8, 9, 8);
  Set(cr, c.belly);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Beak(cairo_t* cr, const Frames& f, double open) {
  cairo_save(cr);
  cairo_set_matrix(cr, &f.head);
  cairo_translate(cr, -12, -1);
  cairo_save(cr);
  cairo_rotate(cr, Rad(-22 * open));  // lower mandible drops
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, -7.5, -0.8);
  cairo_curve_to(cr, -5, -3, -2, -3.5, 0, -3);
  cairo_close_path(cr);
  FillOutlined(cr, kBeak, kLine);
  cairo_restore(cr);
  cairo_rotate(cr, Rad(10 * open));
  cairo_move_to(cr, 0, 3.5);
  cairo_curve_to(cr, -3, 3.4, -7, 1.5, -9.5, -0.5);
  cairo_line_to(cr, 0, 0);
  cairo_close_path(cr);
  FillOutlined(cr, kBeak, kLine);
  cairo_restore(cr);
}

void Eye(cairo_t* cr, const Frames& f, const Pose& p) {
  cairo_save(cr);
  cairo_set_matrix(cr, &f.head);
  cairo_translate(cr, -5.5, 3);
  cairo_save(cr);  // a little blush under the eye
  Ellipse(cr, 1.5, -6.5, 3.2, 1.8);
  cairo_set_source_rgba(cr, kBlush.r, kBlush.g, kBlush.b, 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
  const double open = p.eye_open < 0 ? 0 : p.eye_open > 1 ? 1 : p.eye_open;
  if (open < 0.25) {  // closed: a smiling lid
    Set(cr, kOutline);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, -3.6, 0.3);
    cairo_curve_to(cr, -1.5, -2, 1.5, -2, 3.6, 0.3);
    cairo_stroke(cr);
    cairo_restore(cr);
    return;
  }
  Ellipse(cr, 0, 0, 4.1, 4.3 * open);
  cairo_save(cr);
  Set(cr, {1, 1, 1});
  cairo_fill_preserve(cr);
  cairo_clip_preserve(cr);
  const double px = -0.9 + 1.1 * p.gaze_x, py = 1.2 * p.gaze_y;
  cairo_new_path(cr);
  Ellipse(cr, px, py, 2.7, 2.9);
  Set(cr, kPupil);
  cairo_fill(cr);
  Ellipse(cr, px - 0.9, py + 1.1, 1.0, 1.0);
  Set(cr, {1, 1, 1});
  cairo_fill(cr);
  cairo_restore(cr);
  Set(cr, kOutline);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

void DrawBird(cairo_t* cr, const Pose& pose) {
  cairo_save(cr);
  cairo_scale(cr, kScale, -kScale);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const Frames f = MakeFrames(cr, pose);
  const Plumage& c = pose.red ? kRed : kOrange;
  if (pose.flying) SpreadWing(cr, f, pose.wing_beat + 14, c.far_wing, nullptr);
  Tail(cr, f, pose.tail, c);
  Legs(cr, f, pose);
  // The silhouette: a wide outline first, the fill over it, so the outline
  // runs round the outside only.
  Silhouette(cr, f);
  Set(cr, kOutline);
  cairo_set_line_width(cr, 2 * kEdge);
  cairo_stroke_preserve(cr);
  Set(cr, c.body);
  cairo_fill(cr);
  Belly(cr, f, c);
  if (pose.flying) {
    SpreadWing(cr, f, pose.wing_beat, c.wing, &c.feather);
  } else {
    FoldedWing(cr, f, pose.wing, c);
  }
  Beak(cr, f, pose.beak_open);
  Eye(cr, f, pose);
  cairo_restore(cr);
}

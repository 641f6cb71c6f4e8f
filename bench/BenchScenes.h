// Scenes more than one benchmark draws from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The data kit's demo installation written once into a scratch folder and opened for the whole
// run: files, data-file caches, tables, the object manager and the map on the demo facet.
struct DemoWorldScene {
    std::string root;
    static DemoWorldScene& Get();

private:
    DemoWorldScene();
    ~DemoWorldScene();
};

// BM_WorldFrame's scene: the player and a few hundred dropped items round the demo world's
// centre, drawn at 640 x 480; placed once per process.
void PlacedDemoScene();

// A back buffer of width x height that the world's dirty rectangles draw PlacedDemoScene into,
// with the view centred on the player.
std::vector<uint16_t> SceneBackBuffer(int width, int height);

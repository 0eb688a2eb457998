#pragma once
// Every clip maker of the game, by what it is heard for. Each one makes the same samples
// every time and depends on nothing but its own numbers, so they can run side by side.

#include "app/audio/Clip.h"

namespace tg::synth {

// The hunter's rifle and what its bullet meets (SynthWeapons.cpp).
Clip makeShot();
Clip makeBolt();
Clip makeImpactFlesh();
Clip makeImpactEarth();
Clip makeImpactRock();
Clip makeImpactWood();

// The animals (SynthAnimals.cpp).
Clip makeDeer();
Clip makeSnort();
Clip makeRustle();
Clip makeRoar();
Clip makeGrowl();
Clip makeHowl();
Clip makePant();
Clip makeDeath();
Clip makePaw();
Clip makeHoof();

// The hunter's own sounds and the interface (SynthPlayer.cpp).
Clip makeStep();
Clip makeHurt();
Clip makeClick();
Clip makeZoomClick();
Clip makeInfraredClick();
Clip makeWarning();

// Music and the game's moments (SynthMusic.cpp).
Clip makeMusic();
Clip makeHuntBed();
Clip makeSting();
Clip makeCompleteSting();
Clip makeGameOverSting();

// The world around the hunter (SynthWorld.cpp).
Clip makeWind();
Clip makeColdWind();
Clip makeGust1();
Clip makeGust2();
Clip makeGust3();
Clip makeInsects();
Clip makeBird1();
Clip makeBird2();
Clip makeBird3();
Clip makeBird4();
Clip makeWater();

} // namespace tg::synth

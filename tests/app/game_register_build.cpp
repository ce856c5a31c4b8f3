// The app's one list of game register functions, built into these tests too, so the tests load
// content with exactly the classes the playhouse command has.
#include "../../app/game_register.cpp"

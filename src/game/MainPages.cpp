#include "game/Main.h"

namespace game {

// The pages are filled in by the battle's own steps; until then each page is
// carried out as an empty step between the two status derivations.
void Main::Page1() {}
void Main::Page2() {}
void Main::Page3() {}
void Main::Page4() {}
void Main::Page5() {}
void Main::Page6() {}
void Main::Page7() {}
void Main::Page8() {}
void Main::Page9() {}
void Main::Page10() {}

// Filled in with the battle's music, stamina and display.
void Main::BGM() {}
void Main::StmGage() {}
void Main::Update(float) {}

}  // namespace game

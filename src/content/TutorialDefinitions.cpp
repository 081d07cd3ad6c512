/*
 * Holds the scripts of the two tutorials as tables and turns them into Tutorial objects. For each
 * language a builder pairs a table of values (pictures, expected action, text offsets) with a
 * table of texts; MakeSteps joins them row by row and MakeStep creates each TutorialStep. The rows
 * of the two tables belong together by position alone, so a step added, removed or moved in one
 * must be changed in the other, and in both languages.
 */
#include "content/TutorialDefinitions.h"

#include <string>

#include "model/Config.h"

namespace {

// The part of a step that is not text. The tables fill it by position, so the order of the fields
// is the order of the columns: changing it means changing each row. The last two columns are the
// story offset and the explanation offset.
struct StepValues {
    const char* atlas;
    const char* prefix;
    int first;
    int last;
    TutorialStepEnum step;
    std::optional<Move> move;
    int storyOffset;
    int explanationOffset;
};

// The wording of a step, also filled by position. The four fields share one type, so two texts in
// the wrong order still compile and only show up on the card.
struct StepTexts {
    std::string instruction;
    std::string title;
    std::string story;
    std::string explanation;
};

// Reorders the fields for the constructor, which takes the four texts between the atlas name and
// the picture prefix. Delay and pause are the same for each step: at 45 ms per picture, a run of
// pictures 1 to 100 lasts 4.5 seconds, and the pause of 30 periods adds 1.35 seconds.
TutorialStep MakeStep(const StepValues& v, const StepTexts& t) {
    return TutorialStep(v.atlas, t.instruction, t.title, t.story, t.explanation, v.prefix, v.first,
                        v.last, v.step, v.move, TutorialDefinitions::TUTORIAL_DEFAULT_DELAY,
                        TutorialDefinitions::TUTORIAL_DEFAULT_PAUSE, v.storyOffset,
                        v.explanationOffset);
}

// Pairs values[i] with texts[i]. The loop runs over values and does not check the length of texts,
// so texts needs at least as many rows; a missing row would read past its end.
std::vector<TutorialStep> MakeSteps(const std::vector<StepValues>& values,
                                    const std::vector<StepTexts>& texts) {
    std::vector<TutorialStep> steps;
    for (size_t i = 0; i < values.size(); ++i)
        steps.push_back(MakeStep(values[i], texts[i]));
    return steps;
}

constexpr auto MOVE = TutorialStepEnum::Move;
constexpr auto HINT = TutorialStepEnum::UseHint;
using D = DirectionEnum;

Tutorial BuildTutorial1() {
    // The English and French tables name the same pictures and moves and differ only in the two
    // offsets, which place texts of different length. A change to a picture range or a move
    // therefore belongs in both tables. A range includes both ends: 176 to 250 is 75 pictures.
    const std::vector<StepValues> en = {
        {"Tutorial-1-1", "Tutorial-1-1_", 1, 100, MOVE, Move(D::Right, 1), -10, -30},
        {"Tutorial-1-3", "Tutorial-1-3_", 176, 250, MOVE, Move(D::Down, 1), 0, 0},
        {"", "", 1, 1, MOVE, Move(D::Right, 0), 0, -50},
        {"Tutorial-1-4", "Tutorial-1-4_", 236, 310, MOVE, Move(D::Right, 2), 0, 0},
    };
    const std::vector<StepValues> fr = {
        {"Tutorial-1-1", "Tutorial-1-1_", 1, 100, MOVE, Move(D::Right, 1), 0, 0},
        {"Tutorial-1-3", "Tutorial-1-3_", 176, 250, MOVE, Move(D::Down, 1), -10, -30},
        {"", "", 1, 1, MOVE, Move(D::Right, 0), 0, -30},
        {"Tutorial-1-4", "Tutorial-1-4_", 236, 310, MOVE, Move(D::Right, 2), 0, 20},
    };
    // Lines are broken by hand with \n to suit the card. Neighbouring literals are joined by the
    // compiler without a space, so a sentence split over two source lines has to carry its own
    // space at the join.
    const std::vector<StepTexts> enTexts = {
        {"Move the Red Alien\nto the right !", "Hi Human !!",
         "We Aliens must leave\nthis planet at Once !\nHelp us go back\nto our ships.",
         "To move an Alien, touch it\nand slide your finger\nup, down, right or left !"},
        {"Move the red Alien\ndown now", "That's it !!",
         "But We Aliens are \neasily influenced by\nour peers...\nShall an Alien move,\nothers "
         "might follow...",
         "Right & left move the entire row\nUp & down move the entire column !"},
        {"Move the red Alien\nright now", "Good !",
         "It's easy now,\nput Mr Red Alien in\nhis red driving seat !",
         "I'm sure you will\nfigure it out alone..."},
        {"Move the yellow\nAlien to the right !", "Excellent !",
         "Mr Red Alien is now\nhappy in his red Ship!\nDo the same with\nhis yellow fellow and\nwe "
         "can go back home!",
         "Move all the Aliens back into\nthe right-coloured ship\nto end the Game !"},
    };
    // Row for row the same steps as the English texts. The wording is free, but a longer line or
    // an extra \n can call for other offsets in the French values above.
    const std::vector<StepTexts> frTexts = {
        {"Glisse l'Alien rouge\nvers la droite !", "Oyé Humain !",
         "Nous, Aliens, devons\nimmédiatement quitter\ncette planète !!\nAide-nous à "
         "rejoindre\nnos soucoupes !",
         "Toucher-glisser d'une case\n- en haut, en bas, à gauche\nou à droite - deplace les "
         "aliens."},
        {"Glisse l'Alien rouge\nvers le bas", "Bien joué !",
         "Nous, Aliens, sommes très\ninfluençables, si nous\nvoyons l'un des notres\nbouger, nous "
         "l'imitons !",
         "Glisser horizontalement déplace\ntous les aliens de la ligne.\nGlisser verticalement "
         "déplace\ntous les aliens de la colonne."},
        {"Place l'Alien rouge\ndans sa soucoupe", "Bien !",
         "C'est facile maintenant,\nplace l'alien rouge\naux commandes de\nsa soucoupe rouge !",
         "Je suis sûr que tu vas\ny arriver tout seul..."},
        {"Place l'Alien jaune\ndans sa soucoupe", "Formidable !",
         "Mon ami Alien Rouge\nsemble ravi dans sa\nsoucoupe assortie !\nFais-en de même "
         "avec\nle jaune et nous\npourrons décoller !",
         "Placer chaque Alien dans\nune soucoupe de meme couleur\ntermine le niveau."},
    };
    // The map keys are the language codes by which a tutorial's steps are found; a further
    // language needs its own pair of tables and an entry here.
    return Tutorial(1, {{"en", MakeSteps(en, enTexts)}, {"fr", MakeSteps(fr, frTexts)}});
}

Tutorial BuildTutorial2() {
    // Taken from the configuration so that the cards quote the number the game really gives: with
    // a constant of 5, the English text would read "given 5 Hints, try to".
    const std::string hints = std::to_string(Config::INITIAL_HINT_POINTS);
    // The first step asks for the hint button, so it carries no move; the other three expect a
    // move. The third step's pictures come from an atlas numbered with the first tutorial,
    // although that tutorial does not use it.
    const std::vector<StepValues> en = {
        {"Tutorial-2-1", "Tutorial-2-1_", 1, 31, HINT, std::nullopt, -20, -30},
        {"Tutorial-2-2", "Tutorial-2-2_", 546, 605, MOVE, Move(D::Right, 3), 0, 0},
        {"Tutorial-1-2", "Tutorial-1-2_", 86, 190, MOVE, Move(D::Left, 1), 0, 0},
        {"", "", 1, 1, MOVE, Move(D::Down, 2), 40, 80},
    };
    // Again only the offsets differ from the English rows.
    const std::vector<StepValues> fr = {
        {"Tutorial-2-1", "Tutorial-2-1_", 1, 31, HINT, std::nullopt, 0, 0},
        {"Tutorial-2-2", "Tutorial-2-2_", 546, 605, MOVE, Move(D::Right, 3), 0, 0},
        {"Tutorial-1-2", "Tutorial-1-2_", 86, 190, MOVE, Move(D::Left, 1), 0, 20},
        {"", "", 1, 1, MOVE, Move(D::Down, 2), 40, 90},
    };
    // The first explanation is put together at run time around the hint count; the line breaks on
    // both sides of the number leave room for a short one.
    const std::vector<StepTexts> enTexts = {
        {"Press the Hint button\nto use a hint", "Aim for the Medal!",
         "If you don't know how...\nWell, you can call\nthe AlienDesk and\nget some help !",
         "You can earn more Hints\nas Rewards. You've been\ngiven " + hints +
             " Hints, try to\nuse 1 to see how it works."},
        {"Follow the Hint path", "?! ...---... ?!",
         "Someone answered your\nMayDay call !\nSee the blue light\non the ground ?!\nFollow the "
         "light !",
         "Using a Hint will put you\nback on the right tracks\nand reveal the next move\nto win "
         "the Medal!"},
        {"Move the red Alien\nto the left", "One more thing...",
         "We Aliens are very\npersistent, when we\nreach an edge we will\ngo all the way\naround "
         "to carry on!",
         "If an Alien is moved outside\nthe board, it will\nreappear on the other side."},
        {"Move the Aliens\nin their ships", "Huff! Long Way !",
         "But hopefully no alien\nwill die of exhaustion\nduring the boarding!\nOne more inspired "
         "move\nand the Medal is all\nyours! It is definitely\nnot a time to go\nfrolicking in "
         "the\ninterstellar dust...",
         "First time you win the Medal\nof a Campaign level, you'll\nbe given an additional "
         "reward,\nchoose wisely !"},
    };
    const std::vector<StepTexts> frTexts = {
        {"Appuie sur le bouton\nen bas a droite pour\nobtenir un indice", "Vise la Medaille !",
         "Si tu ne sais pas\ncomment t'y prendre...\ncontacte le\nvaisseau-mère pour\nte faire "
         "aider !",
         "Gagner des niveaux permet\nde recevoir des points d'indice.\nTu as reçu " + hints +
             " points d'indice,\nessayes-en un."},
        {"Suis le chemin\nindique par\nl'indice", "?! ...---... ?!",
         "Quelqu'un a entendu\nton appel de détresse!\nTu vois la lumière\nbleue sur la piste "
         "?\nSuis-là !",
         "Utiliser un Indice replace le\nniveau au bon endroit et montre\nle meilleur "
         "déplacement\npour décrocher la Médaille!"},
        {"Glisse l'Alien rouge\nvers la gauche", "Encore un detail...",
         "Nous, Aliens, sommes\ntrès perseverants, si\nnous atteignons le bord\nde la planète, "
         "nous\nfaisons tout le tour\npour continuer !",
         "Déplacer un Alien en dehors\ndu terrain le fait réapparaitre\nde l'autre côté."},
        {"Place les Aliens\ndans leurs soucoupes", "Pffiou enfin !",
         "Heureusement, aucun\nAlien ne devrait\nmourir d'épuisement\npendant "
         "l'embarquement!\nPlus qu'un déplacement\njudicieux et la\nmédaille est à toi !\nPas le "
         "moment de\nbatifoler n'importe ou...",
         "Decrocher la médaille d'un niveau\nde Campagne debloque une\nrécompense, choisis-la "
         "bien !"},
    };
    // The ID is 2; it has to stay distinct from the first tutorial's if callers are to tell the
    // two apart.
    return Tutorial(2, {{"en", MakeSteps(en, enTexts)}, {"fr", MakeSteps(fr, frTexts)}});
}

}  // namespace

// Makes new objects at each call and hands them to the caller, in the order of their IDs.
std::vector<Tutorial> TutorialDefinitions::Build() {
    std::vector<Tutorial> tutorials;
    tutorials.push_back(BuildTutorial1());
    tutorials.push_back(BuildTutorial2());
    return tutorials;
}

#pragma once

// Where the play cycle stands. A game that has been judged stands at its verdict, which the play
// cycle holds beside the state. A new state needs a case in every switch over it, which the
// compiler checks.
enum class GameState { Welcome, Counting, Answering, Deciding, Judged };

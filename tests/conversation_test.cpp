// Each program driven as another program would drive it: every answer is
// sent only once the prompt asking for it has arrived through the pipe.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

void expect_conversation(const std::string &name, std::initializer_list<Step> steps,
                         const std::string &last, int status = 0, bool non_blocking = false) {
    SCOPED_TRACE(name);
    Outcome run = converse(name, steps.begin(), steps.size(), 5000, non_blocking);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, last);
    EXPECT_EQ(run.status, status);
}

TEST(Conversation, EveryPromptArrivesBeforeTheProgramWaits) {
    const std::string rule13 = "* * * * * * * * * * * * * \n";
    const std::string rule15 = "* * * * * * * * * * * * * * * \n";
    expect_conversation("nextdate", {{"Introduza a data (dd/mm/aaaa): ", "28/"}, {"", "2/2023\n"}},
                        "Data seguinte:  1/ 3/2023\n");
    expect_conversation("vehicletax",
                        {{rule13 + "Tipos de veiculo:\n\tTipo 1\n\tTipo 2\n\tTipo 3\n\tTipo 4\n" +
                              rule13 + "Tipo do veiculo: ",
                          "7\n"},
                         {"INVALIDO!\nTipo do veiculo: ", "2\n"},
                         {"Idade do veiculo: ", "3\n"}},
                        rule15 + "O selo ira custar 125 euros.\n" + rule15);
    expect_conversation("Idades", {{"Coloque a idade: \n", "30\n"}}, "Adulto\n");
    expect_conversation("weightavg",
                        {{"Introduzir o peso:\t", "70\n"},
                         {"Introduzir o peso:\t", "59\n"},
                         {"Introduzir o peso:\t", "80\n"},
                         {"Introduzir o peso:\t", "-1\n"}},
                        "Media dos pesos introduzidos:\t75.000000");
    expect_conversation("fivemeans",
                        {{"Insira valor: ", "1\n"},
                         {"Insira valor: ", "2\n"},
                         {"Insira valor: ", "3\n"},
                         {"Insira valor: ", "4\n"},
                         {"Insira valor: ", "5\n"}},
                        "Media: 0.20\nMedia: 0.60\nMedia: 1.20\nMedia: 2.00\nMedia: 3.00\n");
    expect_conversation("polygon", {{"N. de lados: ", "4\n"}, {"Medida de cada lado: ", "5\n"}},
                        "Quadrado\nA sua area e de 25\n");
    expect_conversation("lettercount",
                        {{"\t\t\t --\\conta letras//-- \n\nIntroduza a string: ", "  aAbA\n"}},
                        "\nAparece 3 vezes");
}

// A line is answered as soon as its line end arrives, even an empty one,
// while the input stays open.
TEST(Conversation, AnEmptyLineIsAnsweredAtOnce) {
    expect_conversation(
        "lettercount",
        {{"\t\t\t --\\conta letras//-- \n\nIntroduza a string: ", "\n"}, {"\nAparece 0 vezes", ""}},
        "");
}

// A long line pasted at once, then more input in a later burst: the second
// read meets what the first left classed for bulk input.
TEST(Conversation, ALongFirstPieceThenMore) {
    std::string weights;
    std::string prompts;
    for (int i = 0; i < 30; ++i) {
        weights += "70 ";
        prompts += "Introduzir o peso:\t";
    }
    expect_conversation("weightavg",
                        {{"Introduzir o peso:\t", weights + "\n"}, {prompts, "1234 5678 90 -1\n"}},
                        "Introduzir o peso:\tIntroduzir o peso:\tIntroduzir o peso:\t"
                        "Media dos pesos introduzidos:\t275.818176");
}

// Descriptors that a parent left non-blocking make a read or a write find
// nothing for now; the program waits, as it would on blocking ones: input
// that arrives late and in pieces, output to a reader that starts late (a
// write that was cut short goes on from where it stopped).
TEST(Conversation, NonBlockingDescriptorsAreWaitedFor) {
    if (programs_on_windows())
        GTEST_SKIP() << "non-blocking descriptors exist on POSIX systems only";
    expect_conversation("nextdate",
                        {{"Introduza a data (dd/mm/aaaa): ", "28/", 300}, {"", "2/2023\n", 300}},
                        "Data seguinte:  1/ 3/2023\n", 0, true);
    expect_conversation("lettercount",
                        {{"\t\t\t --\\conta letras//-- \n\nIntroduza a string: ", "aAbA", 300}},
                        "\nAparece 3 vezes", 0, true);
    std::string types;
    for (int i = 0; i < 100000; ++i)
        types += "7\n";
    Outcome run = run_program("vehicletax", types + "1\n1\n", Stdout::pipe_non_blocking);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string rule13 = "* * * * * * * * * * * * * \n";
    const std::string rule15 = "* * * * * * * * * * * * * * * \n";
    std::string expected =
        rule13 + "Tipos de veiculo:\n\tTipo 1\n\tTipo 2\n\tTipo 3\n\tTipo 4\n" + rule13;
    for (int i = 0; i < 100000; ++i)
        expected += "Tipo do veiculo: INVALIDO!\n";
    expected +=
        "Tipo do veiculo: Idade do veiculo: " + rule15 + "O selo ira custar 45 euros.\n" + rule15;
    EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes instead of " << expected.size();
}

} // namespace

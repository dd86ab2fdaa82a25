# The weight loop in awk, for comparison: one weight a line, the same
# prompts, the mean of the weights of 60 or more.
{
    printf "Introduzir o peso:\t"
    peso = $1 + 0
    if (peso >= 60) {
        quantidade++
        somatorio += peso
    }
    if (peso < 0)
        exit
}
END { printf "Media dos pesos introduzidos:\t%f", somatorio / quantidade }

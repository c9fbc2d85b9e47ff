CommandForm {
    title: "Ping command"
    description: "This command is used to verify that the satellite can receive commands from the ground station."
}

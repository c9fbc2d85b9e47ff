CommandForm {
    title: "Antenna success command"
    description: "This command tells the satellite that the antenna has been opened successfully, and it should not attempt to automatically open it anymore."
}

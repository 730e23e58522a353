! The Fortran BMI (bmi_velmoran on bmif_2_0) as a Fortran framework meets
! it: Fortran's type strings, indices from 1 in both directions, arrays of
! the wrong kind or size refused, calls before initialize and after
! finalize refused with a reason. Exit status 1 on any failed check.
!   test_bmi_fortran SAND_CONFIG MUD_CONFIG
program test_bmi_fortran
  use bmif_2_0
  use bmi_velmoran
  implicit none
  type(bmi_velmoran_sand_transport) :: sand
  type(bmi_velmoran_mud_bed) :: mud
  character(len=4096) :: sand_config, mud_config
  character(len=BMI_MAX_TYPE_NAME) :: text
  double precision :: depth(12), two(2), small(11), t
  double precision, pointer :: live(:)
  integer :: flags(12), failed = 0
  real :: reals(12)

  call get_command_argument(1, sand_config)
  call get_command_argument(2, mud_config)

  ! Before initialize: refused, with the reason.
  call expect(mud%update() == BMI_FAILURE, 'update before initialize')
  call expect(index(velmoran_bmi_last_error(), 'not initialized') > 0, 'the reason of a call before initialize')
  call expect(mud%get_var_type('sea_water__depth', text) == BMI_FAILURE, 'get_var_type before initialize')
  call expect(mud%initialize('no-such-file.yaml') == BMI_FAILURE, 'initialize from no file')
  call expect(index(velmoran_bmi_last_error(), 'velmoran MudBed: cannot read') > 0, 'the reason of a bad file')

  call expect(sand%initialize(trim(sand_config)) == BMI_SUCCESS, 'initialize SandTransport')
  call expect(sand%get_var_type('sea_water__depth', text) == BMI_SUCCESS .and. text == 'double precision', &
       'double precision, the type of a real variable')
  call expect(sand%get_var_type('model_output__quality_flag', text) == BMI_SUCCESS .and. text == 'integer', &
       'integer, the type of the quality flag')

  ! Indices from 1: the second and seventh cells are C's 1 and 6.
  call expect(sand%set_value_at_indices_double('sea_water__depth', [2, 7], [25.0d0, 3.0d0]) == BMI_SUCCESS, &
       'set_value_at_indices_double')
  call expect(sand%get_value_double('sea_water__depth', depth) == BMI_SUCCESS, 'get_value_double')
  call expect(depth(2) == 25.0d0 .and. depth(7) == 3.0d0 .and. depth(1) == 12.0d0 .and. depth(8) == 12.0d0, &
       'set_value_at_indices_double writes the cells counted from 1')
  call expect(sand%get_value_at_indices_double('sea_water__depth', two, [7, 1]) == BMI_SUCCESS .and. &
       two(1) == 3.0d0 .and. two(2) == 12.0d0, 'get_value_at_indices_double reads the cells counted from 1')
  call expect(sand%get_value_ptr_double('sea_water__depth', live) == BMI_SUCCESS, 'get_value_ptr_double')
  call expect(size(live) == 12, 'the live array has a value per cell')
  live(3) = 4.0d0
  call expect(sand%get_value_double('sea_water__depth', depth) == BMI_SUCCESS .and. depth(3) == 4.0d0, &
       'the live array is the component''s')

  ! Refused: index 0 and past the grid, the wrong kind, too small a buffer,
  ! an output set.
  call expect(sand%get_value_at_indices_double('sea_water__depth', two, [0, 1]) == BMI_FAILURE, &
       'index 0 refused')
  call expect(sand%set_value_at_indices_double('sea_water__depth', [13], [1.0d0]) == BMI_FAILURE, &
       'index 13 of 12 refused')
  call expect(sand%get_value_double('model_output__quality_flag', depth) == BMI_FAILURE, &
       'get_value_double of an integer variable refused')
  call expect(sand%get_value_int('sea_water__depth', flags) == BMI_FAILURE, &
       'get_value_int of a real variable refused')
  call expect(sand%get_value_float('sea_water__depth', reals) == BMI_FAILURE, &
       'get_value_float refused (no variable is real)')
  call expect(sand%get_value_double('sea_water__depth', small) == BMI_FAILURE, &
       'a buffer of 11 for 12 values refused')
  call expect(sand%set_value_double('sea_water__mass-per-volume_density', depth) == BMI_FAILURE, &
       'set_value of an output refused')
  call expect(index(velmoran_bmi_last_error(), 'is an output') > 0, 'the reason of an output set')

  call expect(sand%update() == BMI_SUCCESS, 'update')
  call expect(sand%get_value_int('model_output__quality_flag', flags) == BMI_SUCCESS, 'get_value_int')
  call expect(sand%get_current_time(t) == BMI_SUCCESS .and. t == 600.0d0, 'one step of 600 s')
  call expect(sand%finalize() == BMI_SUCCESS, 'finalize')
  call expect(sand%finalize() == BMI_FAILURE, 'a second finalize refused')
  call expect(sand%get_current_time(t) == BMI_FAILURE, 'a call after finalize refused')

  ! The mud bed's time step is a scalar of its own grid.
  call expect(mud%initialize(trim(mud_config)) == BMI_SUCCESS, 'initialize MudBed')
  call expect(mud%get_var_location('model__time_step', text) == BMI_SUCCESS .and. text == 'none', &
       'the time step has no location')
  call expect(mud%get_grid_type(1, text) == BMI_SUCCESS .and. text == 'scalar', 'grid 1 is a scalar')
  call expect(mud%set_value_double('model__time_step', [450.0d0]) == BMI_SUCCESS, 'set the time step')
  call expect(mud%get_time_step(t) == BMI_SUCCESS .and. t == 450.0d0, 'the time step set')
  call expect(mud%finalize() == BMI_SUCCESS, 'finalize MudBed')

  if (failed > 0) then
     print '(i0,a)', failed, ' checks failed'
     error stop 1
  end if
  print '(a)', 'all checks passed'

contains

  subroutine expect(ok, what)
    logical, intent(in) :: ok
    character(len=*), intent(in) :: what
    if (.not. ok) then
       print '(a)', 'FAILED: ' // what // ' (' // velmoran_bmi_last_error() // ')'
       failed = failed + 1
    end if
  end subroutine expect

end program test_bmi_fortran
